// Tests that need the stand-in host libraries to be absent run in their own pass, with the
// stand-in folder off the library search path (KV_NO_HOST_LIBRARIES=1); every other test runs
// with it on the path. Name such tests ...NoHostLibraries... and start them with
// KV_REQUIRE_NO_HOST_LIBRARIES().
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>

namespace kv::test {

inline bool HostLibrariesHidden() {
  const char* flag = std::getenv("KV_NO_HOST_LIBRARIES");
  return flag && *flag == '1';
}

}  // namespace kv::test

#define KV_REQUIRE_NO_HOST_LIBRARIES()                                        \
  do {                                                                        \
    if (!::kv::test::HostLibrariesHidden()) GTEST_SKIP() << "needs own pass"; \
  } while (0)
