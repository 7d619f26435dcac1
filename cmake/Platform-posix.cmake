# POSIX build: iconv lives in glibc, the dynamic loader in libdl.
find_package(Threads REQUIRED)
target_link_libraries(kv_platform PUBLIC ${CMAKE_DL_LIBS} Threads::Threads)

function(kv_library_file target)
  set_target_properties(${target} PROPERTIES OUTPUT_NAME Korvadine)
  target_link_options(${target} PRIVATE "-Wl,--version-script=${KV_EXPORTS_MAP}")
  # Sanitizer runtimes come from the program, so a sanitized library has open symbols.
  if(NOT CMAKE_CXX_FLAGS MATCHES "-fsanitize")
    target_link_options(${target} PRIVATE -Wl,--no-undefined)
  endif()
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${KV_EXPORTS_MAP})
endfunction()
