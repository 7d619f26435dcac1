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
