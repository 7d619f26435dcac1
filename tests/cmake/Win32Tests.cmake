# The Windows tests load Korvadine.dll and the stand-ins by name, so they are built first; the
# expected export names are compiled in from the export list.
add_dependencies(kv_tests Korvadine kv_hostlib_borlndmm kv_hostlib_wizard)
target_link_libraries(kv_tests PRIVATE version)

set(KV_EXPECTED_EXPORT_LINES "")
foreach(name IN LISTS KV_EXPORTS)
  string(APPEND KV_EXPECTED_EXPORT_LINES "    \"${name}\",\n")
endforeach()
configure_file(${CMAKE_CURRENT_LIST_DIR}/ExpectedExports.h.in
  ${CMAKE_CURRENT_BINARY_DIR}/generated/ExpectedExports.h @ONLY)
target_include_directories(kv_tests PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/generated)

# Libraries that hold nothing but a version resource, beside kv_tests.exe, for the module
# information reader's tests.
foreach(name ShortTranslation BoundedTexts)
  set(target kv_resource_${name})
  add_library(${target} SHARED ${CMAKE_CURRENT_SOURCE_DIR}/support/win32/resources/ResourceOnly.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/support/win32/resources/${name}.rc)
  set_target_properties(${target} PROPERTIES OUTPUT_NAME ${name} PREFIX ""
    RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  kv_project_warnings(${target})
  add_dependencies(kv_tests ${target})
endforeach()

# A library of the tool chain's run-time alone, beside the kernel tests: the share of every
# library's load and unload that is the run-time's own.
add_library(kv_runtime_only SHARED ${CMAKE_CURRENT_SOURCE_DIR}/support/win32/resources/RuntimeOnly.cpp)
set_target_properties(kv_runtime_only PROPERTIES OUTPUT_NAME RuntimeOnly PREFIX ""
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/kernel)
kv_project_warnings(kv_runtime_only)
