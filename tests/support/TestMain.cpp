// Runs the unit tests. In the pass without host libraries only the tests made for it run. The
// kernel answers from its script in every test, also where no test has taken its control block.
#include <gtest/gtest.h>

#include "platform/Environment.h"
#include "support/HostLibraries.h"

int main(int argc, char** argv) {
  kv::SetEnvironmentValue("KV_SCRIPTED_KERNEL", "1");
  if (kv::test::HostLibrariesHidden()) GTEST_FLAG_SET(filter, "*NoHostLibraries*");
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
