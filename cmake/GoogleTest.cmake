# GoogleTest for the native build comes from Debian's libgtest-dev.
find_package(GTest REQUIRED)
add_library(kv_gtest_main INTERFACE)
target_link_libraries(kv_gtest_main INTERFACE GTest::gtest_main GTest::gmock)
include(GoogleTest)

function(kv_add_gtest target)
  gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60)
endfunction()
