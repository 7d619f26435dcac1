# Windows build: the system's OLE Automation strings and variants come from oleaut32, the
# version-information services of the module information reader from version.
enable_language(RC)
target_link_libraries(kv_platform PUBLIC oleaut32 version)

# Korvadine.dll: no "lib" prefix, exports from the module definition file only, stdcall names
# without @N, and the version resource.
function(kv_library_file target)
  set_target_properties(${target} PROPERTIES OUTPUT_NAME Korvadine PREFIX "")
  target_sources(${target} PRIVATE ${KV_EXPORTS_DEF}
    ${PROJECT_SOURCE_DIR}/platform/win32/Korvadine.rc)
  target_link_options(${target} PRIVATE -Wl,--enable-stdcall-fixup -Wl,--kill-at)
endfunction()
