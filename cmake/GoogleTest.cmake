# GoogleTest for the native build comes from Debian's libgtest-dev.
find_package(GTest REQUIRED)
add_library(kv_gtest INTERFACE)
target_link_libraries(kv_gtest INTERFACE GTest::gtest GTest::gmock)
include(GoogleTest)

# The stand-in host libraries are built into one folder, found through the library path.
set(KV_STANDIN_DIR ${CMAKE_BINARY_DIR}/standin)

function(kv_add_gtest target)
  gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "LD_LIBRARY_PATH=${KV_STANDIN_DIR}")
endfunction()

# One more run of a whole test program with the given environment.
function(kv_add_test_pass name target environment)
  add_test(NAME ${name} COMMAND ${target})
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "${environment}")
endfunction()
