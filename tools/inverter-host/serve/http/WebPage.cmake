# The web server of serve: cpp-httplib (Debian builds it as a library), and the page of web/ with the chart library from
# Debian's libjs-dygraphs embedded in the binary.
pkg_check_modules(KV_HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
target_link_libraries(inverter_host_core PUBLIC PkgConfig::KV_HTTPLIB)
find_file(KV_DYGRAPH_JS dygraph.min.js PATHS /usr/share/javascript/dygraphs NO_DEFAULT_PATH REQUIRED)
find_file(KV_DYGRAPH_CSS dygraph.min.css PATHS /usr/share/javascript/dygraphs NO_DEFAULT_PATH
  REQUIRED)
set(KV_WEB_DIR ${CMAKE_SOURCE_DIR}/web)
set(KV_WEB_ASSETS
  "/|text/html|${KV_WEB_DIR}/index.html"
  "/app.js|text/javascript|${KV_WEB_DIR}/app.js"
  "/app.css|text/css|${KV_WEB_DIR}/app.css"
  "/dygraph.min.js|text/javascript|${KV_DYGRAPH_JS}"
  "/dygraph.min.css|text/css|${KV_DYGRAPH_CSS}")
set(KV_WEB_FILES)
foreach(asset IN LISTS KV_WEB_ASSETS)
  string(REGEX REPLACE "^.*\\|" "" file "${asset}")
  list(APPEND KV_WEB_FILES ${file})
endforeach()
set(KV_WEB_SOURCE ${CMAKE_CURRENT_BINARY_DIR}/WebAssets.cpp)
string(REPLACE ";" "!" KV_WEB_ASSETS_ARG "${KV_WEB_ASSETS}")
add_custom_command(OUTPUT ${KV_WEB_SOURCE}
  COMMAND ${CMAKE_COMMAND} -DOUTPUT=${KV_WEB_SOURCE} "-DASSETS=${KV_WEB_ASSETS_ARG}"
    -P ${CMAKE_SOURCE_DIR}/cmake/EmbedFiles.cmake
  DEPENDS ${KV_WEB_FILES} ${CMAKE_SOURCE_DIR}/cmake/EmbedFiles.cmake
  COMMENT "Embedding the web page" VERBATIM)
target_sources(inverter_host_core PRIVATE ${KV_WEB_SOURCE})
