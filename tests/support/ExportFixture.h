// Tests of the run-time exports. Each test leaves no bridge behind: the manager is gone after it.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "entry/ProcExport.h"
#include "support/BlockFixture.h"
#include "support/HostText.h"
#include "support/StandinKernel.h"

namespace kv::test {

class RuntimeExportTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(BridgeManagerExists()); }
  void TearDown() override {
    ReleaseDriver();
    EXPECT_FALSE(BridgeManagerExists()) << "a bridge was left behind";
  }

  std::unique_ptr<TPDB> block = DefaultBlock();
};

// With the stand-in kernel on the library path.
class KernelExportTest : public RuntimeExportTest {
 protected:
  void SetUp() override {
    RuntimeExportTest::SetUp();
    ASSERT_TRUE(kernel.Loaded());
  }

  // IniDriver on this thread; its text is dropped.
  bool Ini(int32_t arg1 = 1, int32_t arg2 = 2) {
    char* text = nullptr;
    const bool done = IniDriver(arg1, arg2, block.get(), &text) != 0;
    TakeHostText(text);
    return done;
  }

  StandinKernel kernel;
};

}  // namespace kv::test
