# The Windows tests load Korvadine.dll and the stand-ins by name, so they are built first; the
# expected export names are compiled in from expected-exports.txt.
add_dependencies(kv_tests Korvadine kv_standin_borlndmm kv_standin_wizard)
target_link_libraries(kv_tests PRIVATE version)

set(expected_file ${CMAKE_CURRENT_SOURCE_DIR}/expected-exports.txt)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${expected_file})
file(STRINGS ${expected_file} expected_names)
set(KV_EXPECTED_EXPORT_LINES "")
foreach(name IN LISTS expected_names)
  string(APPEND KV_EXPECTED_EXPORT_LINES "    \"${name}\",\n")
endforeach()
configure_file(${CMAKE_CURRENT_LIST_DIR}/ExpectedExports.h.in
  ${CMAKE_CURRENT_BINARY_DIR}/generated/ExpectedExports.h @ONLY)
target_include_directories(kv_tests PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/generated)
