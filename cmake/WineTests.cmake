# Test programs of the cross build run under Wine, through tests/wine/run-under-wine.sh, in a
# Wine prefix of the build tree that a first test creates. Each program runs whole, as one test.
set(KV_WINE_RUNNER ${PROJECT_SOURCE_DIR}/tests/wine/run-under-wine.sh)
set(KV_WINE_PREFIX ${CMAKE_BINARY_DIR}/wineprefix)
# The folder of Korvadine.dll is on the DLL search path in every pass, the host-side libraries
# only in the normal one.
set(KV_DRIVER_DIR ${PROJECT_BINARY_DIR})
# A program is killed after 300 s and started once more (run-under-wine.sh); ctest's own limit
# covers both attempts.
set(KV_WINE_TIMEOUT 700)

add_test(NAME wine_prefix COMMAND ${KV_WINE_RUNNER} --prefix ${KV_WINE_PREFIX} --init)
set_tests_properties(wine_prefix PROPERTIES FIXTURES_SETUP wine TIMEOUT ${KV_WINE_TIMEOUT})

function(kv_add_wine_test name target search_path environment)
  add_test(NAME ${name}
    COMMAND ${KV_WINE_RUNNER} --prefix ${KV_WINE_PREFIX} $<TARGET_FILE:${target}>)
  set(variables "KV_WINE_PATH=${search_path}" ${environment})
  set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED wine TIMEOUT ${KV_WINE_TIMEOUT}
    ENVIRONMENT "${variables}")
endfunction()

function(kv_add_gtest target)
  kv_add_wine_test(${target} ${target} "${KV_HOSTLIB_DIR}:${KV_DRIVER_DIR}" "${ARGN}")
endfunction()

function(kv_add_standin_gtest target)
  kv_add_wine_test(${target} ${target} "${KV_STANDIN_KERNEL_DIR}:${KV_HOSTLIB_DIR}:${KV_DRIVER_DIR}"
    "${ARGN}")
endfunction()

function(kv_add_test_pass name target environment)
  kv_add_wine_test(${name} ${target} "${KV_DRIVER_DIR}" "${environment}")
endfunction()
