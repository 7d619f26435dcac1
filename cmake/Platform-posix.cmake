# POSIX build: iconv lives in glibc, the dynamic loader in libdl.
find_package(Threads REQUIRED)
target_link_libraries(kv_objects PUBLIC ${CMAKE_DL_LIBS} Threads::Threads)

# Sanitizer runtimes live in the executable: a sanitized library leaves their symbols open.
set(KV_NO_UNDEFINED -Wl,--no-undefined)
if(CMAKE_CXX_FLAGS MATCHES "-fsanitize=")
  set(KV_NO_UNDEFINED)
endif()

function(kv_library_file target)
  set_target_properties(${target} PROPERTIES OUTPUT_NAME Korvadine)
  target_link_options(${target} PRIVATE
    "-Wl,--version-script=${PROJECT_SOURCE_DIR}/platform/posix/exports.map" ${KV_NO_UNDEFINED})
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS
    ${PROJECT_SOURCE_DIR}/platform/posix/exports.map)
endfunction()
