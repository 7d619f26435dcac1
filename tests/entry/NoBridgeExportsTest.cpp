// The run-time exports where no bridge, or no driver object, can serve the call.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "entry/ProcExport.h"
#include "support/ExportFixture.h"
#include "support/HostLibraries.h"
#include "support/KernelLibrary.h"
#include "support/Worker.h"

namespace kv::test {
namespace {

constexpr int kNoResult = -1;

// One run-time export called with an out-text cell; void exports answer kNoResult.
struct ExportCall {
  const char* name;
  std::function<int(char** text)> call;
  int withoutManager;  // no manager, or a manager that could not load the kernel
  int withoutDriver;   // the kernel is loaded but this thread's bridge has no driver object
};

const std::vector<ExportCall>& ForwardingCalls() {
  static const std::vector<ExportCall> calls = {
      {"IniDriverEx", [](char**) { return int{IniDriverEx(3)}; }, 0, 0},
      {"DetectScanTime", [](char**) { return int{DetectScanTime()}; }, 50, 0},
      {"OnDataRead", [](char** text) { return int{OnDataRead(4, 5, text)}; }, 0, 0},
      {"OnDataWrite", [](char** text) { return int{OnDataWrite(6, 7, text)}; }, 0, 0},
      {"GetDeviceStatus", [](char** text) { return int{GetDeviceStatus(text)}; }, 0, 0},
      {"WriteLog",
       [](char** text) {
         WriteLog(2, text);
         return kNoResult;
       },
       kNoResult, kNoResult},
  };
  return calls;
}

// Runs every forwarding call on this thread; each must leave its text cell untouched.
void ExpectForwardingAnswers(bool kernelLoaded) {
  for (const ExportCall& c : ForwardingCalls()) {
    SCOPED_TRACE(c.name);
    char* text = UntouchedCell();
    EXPECT_EQ(c.call(&text), kernelLoaded ? c.withoutDriver : c.withoutManager);
    EXPECT_EQ(text, UntouchedCell());
  }
}

using NoBridge = KernelExportTest;

TEST_F(NoBridge, WithoutManagerExportsAnswerAndCreateNothing) {
  const ExportCall existing[] = {ForwardingCalls()[0], ForwardingCalls()[1], ForwardingCalls()[2],
                                 ForwardingCalls()[3]};
  for (const ExportCall& c : existing) {
    SCOPED_TRACE(c.name);
    char* text = UntouchedCell();
    EXPECT_EQ(c.call(&text), c.withoutManager);
    EXPECT_EQ(text, UntouchedCell());
    EXPECT_FALSE(BridgeManagerExists());
  }
  EXPECT_EQ(FreeDriver(), 0);
  ReleaseDriver();
  EXPECT_FALSE(BridgeManagerExists());
  EXPECT_EQ(kernel.Record().getKernelCalls.load(), 0);
}

TEST_F(NoBridge, StatusAndLogCreateTheManagerButNoBridge) {
  const ExportCall creating[] = {ForwardingCalls()[4], ForwardingCalls()[5]};
  for (const ExportCall& c : creating) {
    SCOPED_TRACE(c.name);
    char* text = UntouchedCell();
    EXPECT_EQ(c.call(&text), c.withoutManager);
    EXPECT_EQ(text, UntouchedCell());
    EXPECT_TRUE(BridgeManagerExists());
    EXPECT_EQ(DetectScanTime(), 50);  // the kernel is not loaded for a lookup alone
    EXPECT_EQ(FreeDriver(), 0);
    EXPECT_FALSE(BridgeManagerExists());
  }
  EXPECT_EQ(kernel.Record().getKernelCalls.load(), 0);
}

TEST_F(NoBridge, ThreadWithoutBridgeGetsNoDriverAnswers) {
  Worker other;
  ASSERT_TRUE(other.Run([&] { return Ini(); }));
  const int32_t driverCalls = kernel.Record().callCount.load();

  ExpectForwardingAnswers(true);
  EXPECT_EQ(FreeDriver(), 0);
  EXPECT_TRUE(BridgeManagerExists());  // the other thread's bridge keeps it
  EXPECT_EQ(kernel.Record().callCount.load(), driverCalls);

  EXPECT_EQ(other.Run([] { return FreeDriver(); }), 0);
  EXPECT_FALSE(BridgeManagerExists());
}

TEST_F(NoBridge, BridgeWithoutDriverObjectGetsNoDriverAnswers) {
  struct Case {
    const char* name;
    std::function<void(standin::KernelScript&)> script;
  };
  const Case cases[] = {
      {"CreateDriver fails", [](standin::KernelScript& s) { s.createDriverStatus = 1; }},
      {"CreateDriver fails after storing a driver",
       [](standin::KernelScript& s) {
         s.createDriverStatus = 7;
         s.storesDriverOnFailure = true;
       }},
      {"no kernel object", [](standin::KernelScript& s) { s.givesKernel = false; }},
      {"CreateDriver succeeds without storing a driver",
       [](standin::KernelScript& s) { s.storesNoDriver = true; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    kernel.Script() = standin::KernelScript{};
    c.script(kernel.Script());
    kernel.Answer(standin::kFreeDriver).status = 9;
    EXPECT_FALSE(Ini());
    ExpectForwardingAnswers(true);
    EXPECT_EQ(FreeDriver(), 0);
    EXPECT_FALSE(BridgeManagerExists());
    EXPECT_EQ(kernel.Calls(standin::kIniDriver), 0);
    EXPECT_EQ(kernel.Calls(standin::kFreeDriver), 0);
    EXPECT_EQ(kernel.Record().driversDeleted.load(), kernel.Record().driversMade.load());
  }
}

TEST_F(NoBridge, NullBlockIsRefusedWithoutTouchingAnything) {
  char* text = UntouchedCell();
  EXPECT_EQ(IniDriver(1, 2, nullptr, &text), 0);
  EXPECT_EQ(text, UntouchedCell());
  EXPECT_FALSE(BridgeManagerExists());
  EXPECT_EQ(kernel.Record().getKernelCalls.load(), 0);
}

// Every forwarding export on a thread without a bridge, while another thread has one: none may
// make this thread a bridge, so the other thread's FreeDriver frees the manager and the kernel
// library unloads. No hold of the test's own keeps the library loaded here.
TEST(NoBridgeOfItsOwn, ForwardingExportsLeaveTheOtherThreadsBridgeTheOnlyOne) {
  ASSERT_FALSE(BridgeManagerExists());
  ASSERT_FALSE(KernelLibraryLoaded());
  auto block = DefaultBlock();
  Worker other;
  ASSERT_EQ(other.Run([&] { return IniDriver(1, 2, block.get(), nullptr); }), 1);
  ASSERT_EQ(BridgeCount(), 1);
  for (const ExportCall& c : ForwardingCalls()) {
    SCOPED_TRACE(c.name);
    char* text = UntouchedCell();
    EXPECT_EQ(c.call(&text), c.withoutDriver);
    EXPECT_EQ(text, UntouchedCell());
    EXPECT_EQ(BridgeCount(), 1);
  }
  EXPECT_EQ(other.Run([] { return FreeDriver(); }), 0);
  EXPECT_FALSE(BridgeManagerExists());
  EXPECT_FALSE(KernelLibraryLoaded());
  ReleaseDriver();  // what a bridge of this thread would have kept
}

using NoKernelLibrary = RuntimeExportTest;

TEST_F(NoKernelLibrary, IniDriverFailsNoHostLibraries) {
  KV_REQUIRE_NO_HOST_LIBRARIES();
  AddStaleEntry(*block);
  const TPDB before = *block;
  for (int attempt = 0; attempt < 2; ++attempt) {
    SCOPED_TRACE(attempt);
    char* text = UntouchedCell();
    EXPECT_EQ(IniDriver(1, 2, block.get(), &text), 0);
    EXPECT_EQ(text, UntouchedCell());
    EXPECT_EQ(std::memcmp(block.get(), &before, sizeof before), 0);
    EXPECT_TRUE(BridgeManagerExists());
  }
  ExpectForwardingAnswers(false);
  EXPECT_EQ(FreeDriver(), 0);
  EXPECT_FALSE(BridgeManagerExists());
}

TEST_F(NoKernelLibrary, AnotherThreadFreesTheEmptyManagerNoHostLibraries) {
  KV_REQUIRE_NO_HOST_LIBRARIES();
  char* text = UntouchedCell();
  EXPECT_EQ(IniDriver(1, 2, block.get(), &text), 0);
  Worker other;
  EXPECT_EQ(other.Run([] { return FreeDriver(); }), 0);
  EXPECT_FALSE(BridgeManagerExists());
}

}  // namespace
}  // namespace kv::test
