// Runs the unit tests. In the pass without host libraries only the tests made for it run.
#include <gtest/gtest.h>

#include "support/HostLibraries.h"

int main(int argc, char** argv) {
  if (kv::test::HostLibrariesHidden()) GTEST_FLAG_SET(filter, "*NoHostLibraries*");
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
