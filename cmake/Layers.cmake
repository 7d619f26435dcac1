# One library target per layer. Each layer's folder is reached through an include root of its
# own in the build tree, and a target sees only the roots of the layers it links, so an include
# across a forbidden edge fails to build. tests/cmake/CheckLayers.cmake holds the same table
# against the include lines themselves.
include(${CMAKE_CURRENT_LIST_DIR}/LayerTable.cmake)
set(KV_INCLUDE_ROOT ${CMAKE_BINARY_DIR}/include)

# Makes `source` (a folder or file of the source tree) visible as `staged` under the include
# root of `target`, and returns that root in `root_var`.
function(kv_stage_include target source staged root_var)
  set(root ${KV_INCLUDE_ROOT}/${target})
  set(link ${root}/${staged})
  get_filename_component(parent ${link} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  if(NOT IS_SYMLINK ${link})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${source} ${link} SYMBOLIC)
  endif()
  set(${root_var} ${root} PARENT_SCOPE)
endfunction()

# The layer of `folder`, built from its sources (an interface of headers when it has none); it
# shows that folder to itself and to the layers that link it, and links what the table lets it
# use.
function(kv_layer folder)
  set(target kv_${folder})
  file(GLOB sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${folder}/${ARGN}*.cpp)
  if(sources)
    add_library(${target} STATIC ${sources})
    set(scope PUBLIC)
    kv_project_warnings(${target})
  else()
    add_library(${target} INTERFACE)
    set(scope INTERFACE)
  endif()
  kv_stage_include(${target} ${folder} ${folder} root)
  target_include_directories(${target} ${scope} ${root})
  list(TRANSFORM KV_USES_${folder} PREPEND kv_ OUTPUT_VARIABLE uses)
  target_link_libraries(${target} ${scope} ${uses})
endfunction()

foreach(folder IN LISTS KV_LAYERS_BOTTOM_UP)
  if(folder STREQUAL "platform")
    # The platform folder is chosen here and nowhere else.
    kv_layer(platform ${KV_PLATFORM}/)
    # The base types of the chosen platform are seen by everyone as "PlatformTypes.h"; the
    # rest of the platform's own folder only by its sources.
    kv_stage_include(kv_platform_types platform/${KV_PLATFORM}/PlatformTypes.h PlatformTypes.h
      types_root)
    target_include_directories(kv_platform PUBLIC ${types_root})
    target_include_directories(kv_platform PRIVATE ${PROJECT_SOURCE_DIR}/platform/${KV_PLATFORM})
    include(${PROJECT_SOURCE_DIR}/cmake/Platform-${KV_PLATFORM}.cmake)
  else()
    kv_layer(${folder})
  endif()
endforeach()

# The kernel's lines, in the platform's form chosen above; linked by the host side only, so no
# layer of the driver sees them.
kv_layer(line ${KV_PLATFORM}/)
target_include_directories(kv_line PRIVATE ${PROJECT_SOURCE_DIR}/line/${KV_PLATFORM})
if(WIN32)
  # The TCP line's sockets.
  target_link_libraries(kv_line PUBLIC ws2_32)
endif()

# Everything of the driver, for the test programs.
list(TRANSFORM KV_LAYERS_BOTTOM_UP PREPEND kv_ OUTPUT_VARIABLE KV_LAYERS)
