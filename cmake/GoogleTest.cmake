# GoogleTest: the native build uses Debian's libgtest-dev; the cross build compiles Debian's
# googletest sources with the cross compiler.
if(CMAKE_CROSSCOMPILING)
  set(KV_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources for cross builds")
  set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(${KV_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  add_library(kv_gtest INTERFACE)
  target_link_libraries(kv_gtest INTERFACE gtest gmock)
else()
  find_package(GTest REQUIRED)
  add_library(kv_gtest INTERFACE)
  target_link_libraries(kv_gtest INTERFACE GTest::gtest GTest::gmock)
  include(GoogleTest)
endif()

# Each build defines kv_add_gtest(target), the tests of a program with the host-side libraries
# on the search path, kv_add_standin_gtest(target), the same with the stand-in kernel found
# first, and kv_add_test_pass(name target environment), one more run of a whole test program
# with the given environment; the cross build's run under Wine.
if(CMAKE_CROSSCOMPILING)
  include(${CMAKE_CURRENT_LIST_DIR}/WineTests.cmake)
  return()
endif()

# Further arguments are more environment settings of the tests.
function(kv_add_gtest target)
  set(environment "LD_LIBRARY_PATH=${KV_HOSTLIB_DIR}" ${ARGN})
  gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 TEST_FILTER "-*NoHostLibraries*"
    PROPERTIES ENVIRONMENT "${environment}")
endfunction()

function(kv_add_standin_gtest target)
  set(environment "LD_LIBRARY_PATH=${KV_STANDIN_KERNEL_DIR}:${KV_HOSTLIB_DIR}" ${ARGN})
  gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 TEST_FILTER "-*NoHostLibraries*"
    PROPERTIES ENVIRONMENT "${environment}")
endfunction()

function(kv_add_test_pass name target environment)
  add_test(NAME ${name} COMMAND ${target})
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "${environment}")
endfunction()
