// The bridge manager on its own: keys, lookups per thread, kernel loading and destruction.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "entry/BridgeMgr.h"
#include "platform/Thread.h"
#include "support/BlockFixture.h"
#include "support/HostLibraries.h"
#include "support/HostText.h"
#include "support/StandinKernel.h"
#include "support/Worker.h"

namespace kv::test {
namespace {

TEST(BridgeKey, IsBridgeFollowedByTheDecimalThreadIdentifier) {
  EXPECT_EQ(BridgeKey(700), "Bridge700");
  EXPECT_EQ(BridgeKey(0), "Bridge0");
  EXPECT_EQ(BridgeKey(4294967295u), "Bridge4294967295");
}

class BridgeManager : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(kernel.Loaded()); }

  StandinKernel kernel;
  std::unique_ptr<TBridgeMgr> manager = std::make_unique<TBridgeMgr>();
};

TEST_F(BridgeManager, LoadsNothingUntilTheFirstLookup) {
  EXPECT_FALSE(manager->KernelLoaded());
  EXPECT_EQ(manager->ExistingBridge(), nullptr);
  EXPECT_FALSE(manager->KernelLoaded());
  EXPECT_EQ(kernel.Record().getKernelCalls.load(), 0);
}

TEST_F(BridgeManager, GivesEachThreadItsOwnBridgeNamedByItsKey) {
  TDriverBridge* mine = manager->GetBridge();
  ASSERT_NE(mine, nullptr);
  EXPECT_EQ(mine->Name(), BridgeKey(CurrentThreadId()));
  EXPECT_EQ(manager->GetBridge(), mine);
  EXPECT_EQ(manager->ExistingBridge(), mine);

  Worker other;
  TDriverBridge* theirs = other.Run([&] { return manager->GetBridge(); });
  ASSERT_NE(theirs, nullptr);
  EXPECT_NE(theirs, mine);
  // The expected key is also built on the worker, because CurrentThreadId answers for the thread
  // that calls it.
  EXPECT_EQ(theirs->Name(), other.Run([] { return BridgeKey(CurrentThreadId()); }));
  EXPECT_EQ(manager->BridgeCount(), 2);
  // Two bridges exist but the kernel was fetched once: the manager shares it between them.
  EXPECT_EQ(kernel.Record().getKernelCalls.load(), 1);

  other.Run([&] { manager->RemoveBridge(); });
  EXPECT_EQ(manager->BridgeCount(), 1);
  EXPECT_EQ(manager->ExistingBridge(), mine);
}

TEST_F(BridgeManager, LookupOrRemovalOnAThreadWithoutBridgeChangesNothing) {
  ASSERT_NE(manager->GetBridge(), nullptr);
  Worker other;
  EXPECT_EQ(other.Run([&] { return manager->ExistingBridge(); }), nullptr);
  other.Run([&] { manager->RemoveBridge(); });
  EXPECT_EQ(manager->BridgeCount(), 1);
}

TEST_F(BridgeManager, KernelWithoutObjectStillCountsAsLoaded) {
  kernel.Script().givesKernel = false;
  TDriverBridge* bridge = manager->GetBridge();
  ASSERT_NE(bridge, nullptr);
  EXPECT_TRUE(manager->KernelLoaded());
  auto block = DefaultBlock();
  char* text = nullptr;
  EXPECT_FALSE(bridge->IniDriver(1, 2, block.get(), &text));
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(std::string(text).size(), 48u);
  FreeHostText(text);
}

TEST_F(BridgeManager, DestructionFreesBridgesInOrderThenTheKernelThenTheLibrary) {
  auto block = DefaultBlock();
  Worker other;
  TDriverBridge* mine = manager->GetBridge();
  TDriverBridge* theirs = other.Run([&] { return manager->GetBridge(); });
  ASSERT_TRUE(mine && theirs);
  ASSERT_TRUE(mine->IniDriver(1, 1, block.get(), nullptr));
  ASSERT_TRUE(theirs->IniDriver(2, 2, block.get(), nullptr));
  EXPECT_NE(manager->KernelLibrary(), nullptr);
  // Drops the entries made by loading and initialising, so the log below holds only what
  // destruction does.
  kernel.Record().Reset();

  // Destroying the manager on this thread also frees the worker's bridge.
  manager.reset();
  EXPECT_EQ(kernel.CallLog(),
            (std::vector<std::string>{"Deleted#1", "Deleted#2", "KernelDeleted"}));
  EXPECT_EQ(kernel.Record().deletedWithLiveSink.load(), 2);
}

TEST(BridgeManagerWithoutKernel, EveryLookupFailsAndTriesAgainNoHostLibraries) {
  KV_REQUIRE_NO_HOST_LIBRARIES();
  TBridgeMgr manager;
  // A failed lookup leaves no bridge and no library behind, so each attempt starts from the same
  // state.
  for (int attempt = 0; attempt < 3; ++attempt) {
    EXPECT_EQ(manager.GetBridge(), nullptr);
    EXPECT_FALSE(manager.KernelLoaded());
    EXPECT_EQ(manager.KernelLibrary(), nullptr);
    EXPECT_EQ(manager.BridgeCount(), 0);
  }
}

}  // namespace
}  // namespace kv::test
