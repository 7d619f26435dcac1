# Windows build: the system's OLE Automation strings and variants come from oleaut32.
enable_language(RC)
target_link_libraries(kv_objects PUBLIC oleaut32)
# The version-information services of the module information reader.
target_link_libraries(kv_objects PUBLIC version)

# Korvadine.dll: no "lib" prefix, exports from the module definition file only, stdcall names
# without @N, and the version resource.
function(kv_library_file target)
  set_target_properties(${target} PROPERTIES OUTPUT_NAME Korvadine PREFIX "")
  target_sources(${target} PRIVATE
    ${PROJECT_SOURCE_DIR}/platform/win32/Korvadine.def
    ${PROJECT_SOURCE_DIR}/platform/win32/Korvadine.rc)
  target_link_options(${target} PRIVATE -Wl,--enable-stdcall-fixup -Wl,--kill-at)
endfunction()
