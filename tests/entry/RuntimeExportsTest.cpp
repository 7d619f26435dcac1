// The run-time exports forwarded through the thread's bridge to the stand-in kernel.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <future>
#include <optional>
#include <string>
#include <vector>

#include "entry/ProcExport.h"
#include "model/oemDefin.h"
#include "support/ExportFixture.h"
#include "support/KernelLibrary.h"
#include "support/Worker.h"

namespace kv::test {
namespace {

using standin::kFreeDriver;
using standin::kGetDeviceStatus;
using standin::kIniDriver;
using standin::kIniDriverEx;
using standin::kOnDataRead;
using standin::kOnDataWrite;
using standin::kWriteLog;

// U+901A U+8BAF U+6B63 U+5E38 and its code page 936 bytes.
constexpr char16_t kStatusWide[] = u"\u901A\u8BAF\u6B63\u5E38";
constexpr char kStatusAnsi[] = "\xCD\xA8\xD1\xB6\xD5\xFD\xB3\xA3";

// The literal is split around "5.0" because a hex escape takes every hex digit that follows:
// "\xC3" joined to "5.0" would read as \xC35. The pieces add up to 48 bytes.
constexpr char kSupportPackMessage[] =
    "\xCA\xB9\xD3\xC3"
    "5.0"
    "\xB0\xE6\xB1\xBE\xD2\xD4\xC9\xCF\xB5\xC4\xC7\xFD\xB6\xAF\xA3\xAC\xC7\xEB\xCF\xC8\xB0\xB2"
    "\xD7\xB0\xC7\xFD\xB6\xAF"
    "5.0"
    "\xB5\xC4\xD6\xA7\xB3\xC5\xB0\xFC\xA1\xA3";

using RuntimeExports = KernelExportTest;

// A kernel whose driver method, while it runs, calls an export from another thread and waits
// for it. The export lock must not be held across the call, or the other thread blocks.
struct OtherThreadExport {
  // The driver method whose call sets off the export; the hook ignores the others.
  standin::DriverMethod during;
  // Set on the first match, so that the hook starts at most one thread, and checked afterwards to
  // prove that the hook ran at all.
  bool called = false;
  bool returnedInTime = false;
  std::future<uint16_t> call;  // left running when it blocks; done once the lock is free
};

// Runs inside the kernel driver's method and holds it there until the other thread's export
// returns or the wait runs out. If the lock were held across the call, the export could not finish
// before the method does.
void CallExportFromOtherThread(standin::DriverMethod method, void* context) {
  auto& other = *static_cast<OtherThreadExport*>(context);
  if (method != other.during || other.called) return;
  other.called = true;
  // The async policy forces a real second thread; a deferred call would not start during wait_for.
  // The future goes into the context because its destructor waits for the thread: as a local it
  // would block here for good if the lock were held.
  other.call = std::async(std::launch::async, [] { return DetectScanTime(); });
  // The limit turns a held lock into a failed expectation instead of a deadlock.
  other.returnedInTime = other.call.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
}

TEST_F(RuntimeExports, KernelDriverIsNeverCalledUnderTheExportLock) {
  struct Case {
    const char* name;
    standin::DriverMethod method;
    std::function<void()> call;
  };
  const Case cases[] = {
      {"IniDriver", kIniDriver, [this] { Ini(); }},
      {"IniDriverEx", kIniDriverEx, [] { IniDriverEx(1); }},
      {"OnDataRead", kOnDataRead, [] { OnDataRead(1, 2, nullptr); }},
      {"OnDataWrite", kOnDataWrite, [] { OnDataWrite(1, 2, nullptr); }},
      {"GetDeviceStatus", kGetDeviceStatus, [] { GetDeviceStatus(nullptr); }},
      {"WriteLog", kWriteLog, [] { WriteLog(1, nullptr); }},
      {"FreeDriver", kFreeDriver, [] { FreeDriver(); }},
      {"ReleaseDriver", kFreeDriver, [] { ReleaseDriver(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The other methods need a driver to be called on. The IniDriver case makes its own, since
    // that call is the one being watched.
    if (c.method != kIniDriver) {
      ASSERT_TRUE(Ini());
    }
    OtherThreadExport other{c.method};
    kernel.Script().hook = CallExportFromOtherThread;
    kernel.Script().hookContext = &other;
    c.call();
    // The context points to a local of this round, and the next round calls Ini before it installs
    // its own hook, so the old one must be gone by then.
    kernel.Script().hook = nullptr;
    EXPECT_TRUE(other.called);
    EXPECT_TRUE(other.returnedInTime) << "the other thread's export waited for the lock";
    // The future is valid only if the hook ran; calling get on an invalid one is undefined.
    if (other.call.valid()) {
      // The new thread has no bridge, so 0 is the answer while the kernel is loaded. Without a
      // manager it would be 50, so the two release cases also show that the manager is still there
      // while the kernel's FreeDriver runs.
      EXPECT_EQ(other.call.get(), 0);
    }
    EXPECT_EQ(FreeDriver(), 0);
  }
}

TEST_F(RuntimeExports, IniDriverChecksAndCopiesTheBlockThenInitialisesTheKernelDriver) {
  AddStaleEntry(*block);
  UseEntry(*block, 2, DeviceTypeA500, "3");
  block->Interval = 1234;
  SetMessage(kernel.Answer(kIniDriver).message, kStatusWide);

  char* text = UntouchedCell();
  // The negative second argument shows that the sign survives the way to the kernel driver.
  EXPECT_EQ(IniDriver(7, -8, block.get(), &text), 1);
  EXPECT_EQ(TakeHostText(text), kStatusAnsi);

  EXPECT_EQ(block->Devices[9].TypeIndex, 0);  // repaired in place
  EXPECT_EQ(block->Devices[2].TypeIndex, 1);
  EXPECT_EQ(kernel.CallLog(),
            (std::vector<std::string>{"GetKernel", "CreateDriver", "IniDriver#1 7 -8"}));
  // Entries follow the log above: 0 is GetKernel, 1 CreateDriver and 2 IniDriver.
  const standin::CallEntry& created = kernel.Record().calls[1];
  const standin::CallEntry& initialised = kernel.Record().calls[2];
  EXPECT_NE(created.pointer, nullptr);          // the sink's IDrEvent
  EXPECT_EQ(initialised.pointer, block.get());  // the host's own block, not the copy
  EXPECT_EQ(initialised.interval, 1234);        // the sink already holds the copy
  EXPECT_EQ(FreeDriver(), 0);
}

TEST_F(RuntimeExports, IniDriverAnswersWhatTheKernelDriverAnswers) {
  struct Case {
    const char* name;
    int32_t status;
    std::u16string_view message;
    uint8_t result;
    std::optional<std::string> text;
  };
  // The result follows the status alone, 1 for zero and 0 otherwise, while a message is handed
  // over on success and failure alike.
  const Case cases[] = {
      {"success without message", 0, u"", 1, std::nullopt},
      {"failure with message", 3, kStatusWide, 0, kStatusAnsi},
      {"failure without message", 1, u"", 0, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    kernel.Answer(kIniDriver).status = c.status;
    SetMessage(kernel.Answer(kIniDriver).message, c.message);
    char* text = UntouchedCell();
    EXPECT_EQ(IniDriver(1, 2, block.get(), &text), c.result);
    EXPECT_EQ(TakeHostText(text), c.text);
    EXPECT_EQ(FreeDriver(), 0);
  }
}

TEST_F(RuntimeExports, KernelLibraryWithoutKernelObjectAsksForTheSupportPackage) {
  kernel.Script().givesKernel = false;
  // The stale entry makes a skipped check visible: the check would repair it, and the comparison
  // with the snapshot below would fail.
  AddStaleEntry(*block);
  const TPDB before = *block;
  char* text = UntouchedCell();
  EXPECT_EQ(IniDriver(1, 2, block.get(), &text), 0);
  const std::optional<std::string> message = TakeHostText(text);
  ASSERT_TRUE(message);
  EXPECT_EQ(message->size(), 48u);
  EXPECT_EQ(*message, kSupportPackMessage);
  EXPECT_EQ(std::memcmp(block.get(), &before, sizeof before), 0);  // neither checked nor copied
  EXPECT_EQ(kernel.Record().createDriverCalls.load(), 0);
}

TEST_F(RuntimeExports, GetKernelStatusDecidesOnlyWithoutKernelObject) {
  struct Case {
    const char* name;
    uint8_t status;
    bool givesKernel;
    uint8_t result;
    bool loaded;  // the manager keeps the kernel library
  };
  // A kernel object outweighs the failing status 4. Without an object that status makes the
  // manager drop the library, and unlike in the test above no text is written.
  const Case cases[] = {
      {"failure with kernel", 4, true, 1, true},
      {"failure without kernel", 4, false, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    kernel.Script().getKernelStatus = c.status;
    kernel.Script().givesKernel = c.givesKernel;
    char* text = UntouchedCell();
    EXPECT_EQ(IniDriver(1, 2, block.get(), &text), c.result);
    if (c.loaded) {
      EXPECT_EQ(TakeHostText(text), std::nullopt);
      // DetectScanTime tells the two states apart: 0 comes from the new sink of a loaded kernel,
      // 50 from a manager that has none.
      EXPECT_EQ(DetectScanTime(), 0);
    } else {
      EXPECT_EQ(text, UntouchedCell());
      EXPECT_EQ(DetectScanTime(), 50);
    }
    EXPECT_EQ(FreeDriver(), 0);
  }
}

TEST_F(RuntimeExports, FailingCreateDriverLeavesTheTextAndReleasesWhatItStored) {
  for (bool stores : {false, true}) {
    SCOPED_TRACE(stores ? "stores a driver" : "stores nothing");
    // The counters must start at zero each round, since the expected number of drivers made is 0
    // in the first and 1 in the second.
    kernel.Record().Reset();
    kernel.Script().createDriverStatus = 2;
    kernel.Script().storesDriverOnFailure = stores;
    char* text = UntouchedCell();
    EXPECT_EQ(IniDriver(1, 2, block.get(), &text), 0);
    EXPECT_EQ(text, UntouchedCell());
    EXPECT_EQ(kernel.Calls(kIniDriver), 0);
    EXPECT_EQ(kernel.Record().driversMade.load(), stores ? 1 : 0);
    EXPECT_EQ(kernel.Record().driversDeleted.load(), kernel.Record().driversMade.load());
    EXPECT_EQ(FreeDriver(), 0);
  }
}

// Runs each export against each answer on one driver, so every log entry carries #1. Arguments
// that an export does not have are logged as 0.
TEST_F(RuntimeExports, ForwardingExportsPassArgumentsAndConvertTheKernelsAnswers) {
  struct Case {
    const char* name;
    standin::DriverMethod method;
    std::function<int(char** text)> call;
    std::string logged;
  };
  const Case calls[] = {
      {"IniDriverEx", kIniDriverEx, [](char**) { return int{IniDriverEx(42)}; },
       "IniDriverEx#1 42 0"},
      {"OnDataRead", kOnDataRead, [](char** t) { return int{OnDataRead(3, -4, t)}; },
       "OnDataRead#1 3 -4"},
      {"OnDataWrite", kOnDataWrite, [](char** t) { return int{OnDataWrite(5, 6, t)}; },
       "OnDataWrite#1 5 6"},
      {"GetDeviceStatus", kGetDeviceStatus, [](char** t) { return int{GetDeviceStatus(t)}; },
       "GetDeviceStatus#1 0 0"},
      {"WriteLog", kWriteLog,
       [](char** t) {
         // 0xB7 has its top bit set: it must arrive as 183, not as the negative number a signed
         // byte would give.
         WriteLog(0xB7, t);
         // WriteLog returns nothing; -1 stands in because no expected result has that value.
         return -1;
       },
       "WriteLog#1 183 0"},
  };
  struct Answer {
    const char* name;
    int32_t status;
    std::u16string_view message;
    int result;
  };
  const Answer answers[] = {
      {"success, no message", 0, u"", 1},
      {"success with message", 0, kStatusWide, 1},
      {"failure with message", 1, kStatusWide, 0},
      {"failure code 5, no message", 5, u"", 0},
  };
  ASSERT_TRUE(Ini());
  for (const Case& c : calls) {
    for (const Answer& a : answers) {
      SCOPED_TRACE(std::string(c.name) + ": " + a.name);
      // Clears the setup and the previous call, so that the log can be compared with a single
      // entry.
      kernel.Record().Reset();
      kernel.Answer(c.method).status = a.status;
      SetMessage(kernel.Answer(c.method).message, a.message);
      char* text = UntouchedCell();
      const int result = c.call(&text);
      if (c.method == kWriteLog) {
        EXPECT_EQ(result, -1);
      } else {
        EXPECT_EQ(result, a.result);
      }
      if (c.method == kIniDriverEx) {
        EXPECT_EQ(text, UntouchedCell());  // it has no text
      } else {
        const std::optional<std::string> expected =
            a.message.empty() ? std::nullopt : std::optional<std::string>(kStatusAnsi);
        EXPECT_EQ(TakeHostText(text), expected);
      }
      EXPECT_EQ(kernel.CallLog(), std::vector<std::string>{c.logged});
    }
  }
  EXPECT_EQ(FreeDriver(), 0);
}

TEST_F(RuntimeExports, NullTextCellsAreNeverWritten) {
  // Each method gets a message, so that there is a text to drop when the cell is null.
  for (standin::DriverMethod method :
       {kIniDriver, kOnDataRead, kOnDataWrite, kGetDeviceStatus, kWriteLog})
    SetMessage(kernel.Answer(method).message, kStatusWide);
  EXPECT_EQ(IniDriver(1, 2, block.get(), nullptr), 1);
  EXPECT_EQ(OnDataRead(1, 2, nullptr), 1);
  EXPECT_EQ(OnDataWrite(1, 2, nullptr), 1);
  EXPECT_EQ(GetDeviceStatus(nullptr), 1);
  WriteLog(1, nullptr);
  // GetKernel and CreateDriver, then the five driver methods called above.
  EXPECT_EQ(kernel.Record().callCount.load(), 7);  // every call reached the kernel
  EXPECT_EQ(FreeDriver(), 0);

  // The FreeDriver above freed the manager, so the next IniDriver asks for the kernel again and
  // meets this setting. That covers the support package text with a null cell.
  kernel.Script().givesKernel = false;
  EXPECT_EQ(IniDriver(1, 2, block.get(), nullptr), 0);
  EXPECT_EQ(FreeDriver(), 0);
}

TEST_F(RuntimeExports, FreeDriverAnswersTheLowByteOfTheKernelsResult) {
  struct Case {
    int32_t status;
    uint8_t result;
  };
  // The result is the raw low byte, not a success flag: 0x1234 gives 0x34, 0x100 gives 0 although
  // it is not zero, and -1 gives 0xFF. The manager is freed whatever the value.
  const Case cases[] = {{0, 0}, {1, 1}, {0x1234, 0x34}, {0x100, 0}, {-1, 0xFF}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    kernel.Answer(kFreeDriver).status = c.status;
    ASSERT_TRUE(Ini());
    EXPECT_EQ(FreeDriver(), c.result);
    EXPECT_FALSE(BridgeManagerExists());
  }
}

TEST_F(RuntimeExports, ReleaseStopsTheDriverAndReleasesItWhileTheSinkStillAnswers) {
  block->Interval = 77;
  ASSERT_TRUE(Ini());
  ReleaseDriver();
  EXPECT_FALSE(BridgeManagerExists());
  EXPECT_EQ(kernel.CallLog(),
            (std::vector<std::string>{"GetKernel", "CreateDriver", "IniDriver#1 1 2",
                                      "FreeDriver#1 0 0", "Deleted#1", "KernelDeleted"}));
  // Entry 4 is Deleted#1. It still reads the interval 77 through the sink, so the sink outlives
  // the driver.
  EXPECT_EQ(kernel.Record().calls[4].interval, 77);
  EXPECT_EQ(kernel.Record().deletedWithLiveSink.load(), 1);
  // Releases exceed AddRefs by one, for the reference the object was handed out with. The same
  // balance holds for the driver below.
  EXPECT_EQ(kernel.Record().kernelAddRefs.load() + 1, kernel.Record().kernelReleases.load());
  EXPECT_EQ(kernel.Record().driverAddRefs.load() + 1, kernel.Record().driverReleases.load());
}

TEST_F(RuntimeExports, SecondIniDriverReleasesTheFirstDriverBeforeAskingForAnother) {
  ASSERT_TRUE(Ini(1, 2));
  ASSERT_TRUE(Ini(3, 4));
  // Deleted#1 comes before the second CreateDriver, so the bridge never holds two drivers.
  // GetKernel does not appear again because the manager keeps the kernel.
  EXPECT_EQ(kernel.CallLog(),
            (std::vector<std::string>{"GetKernel", "CreateDriver", "IniDriver#1 1 2", "Deleted#1",
                                      "CreateDriver", "IniDriver#2 3 4"}));
  EXPECT_EQ(kernel.Record().calls[1].pointer, kernel.Record().calls[4].pointer);  // same sink
  EXPECT_EQ(OnDataRead(1, 1, nullptr), 1);
  EXPECT_EQ(kernel.CallLog().back(), "OnDataRead#2 1 1");

  // The third IniDriver lets go of driver 2 and then gets no new one. The bridge is left without a
  // driver, so OnDataRead answers 0 and FreeDriver does not reach the kernel or delete anything a
  // second time.
  kernel.Script().createDriverStatus = 1;
  EXPECT_FALSE(Ini(5, 6));
  EXPECT_EQ(kernel.Record().driversDeleted.load(), 2);  // each old driver exactly once
  EXPECT_EQ(OnDataRead(1, 1, nullptr), 0);
  EXPECT_EQ(FreeDriver(), 0);
  EXPECT_EQ(kernel.Calls(kFreeDriver), 0);
  EXPECT_EQ(kernel.Record().driversDeleted.load(), 2);
}

TEST_F(RuntimeExports, DetectScanTimeGivesTheLow16BitsOfTheSinksMinScanTime) {
  struct Case {
    int32_t minScanTime;
    uint16_t result;
  };
  // Only the low 16 bits are returned: 70000 - 65536 = 4464, 65536 gives 0, and -1 gives 65535.
  const Case cases[] = {{250, 250}, {70000, 4464}, {65535, 65535}, {65536, 0}, {-1, 65535}};
  ASSERT_TRUE(Ini());
  EXPECT_EQ(DetectScanTime(), 0);  // a new sink
  EXPECT_EQ(FreeDriver(), 0);
  kernel.Script().setsMinScanTime = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.minScanTime);
    kernel.Script().minScanTime = c.minScanTime;
    ASSERT_TRUE(Ini());
    EXPECT_EQ(DetectScanTime(), c.result);
    EXPECT_EQ(FreeDriver(), 0);
  }
}

TEST_F(RuntimeExports, KernelIsLoadedOncePerManagerAndAgainForTheNext) {
  ASSERT_TRUE(Ini());
  ASSERT_TRUE(Ini());
  EXPECT_EQ(GetDeviceStatus(nullptr), 1);
  EXPECT_EQ(kernel.Record().getKernelCalls.load(), 1);
  EXPECT_EQ(FreeDriver(), 0);
  // This was the only bridge, so freeing it ends the manager and the kernel with it; the next
  // IniDriver has to load the kernel anew.
  EXPECT_EQ(kernel.Record().kernelsDeleted.load(), 1);

  ASSERT_TRUE(Ini());
  EXPECT_EQ(kernel.Record().getKernelCalls.load(), 2);
  EXPECT_EQ(FreeDriver(), 0);
  EXPECT_EQ(kernel.Record().kernelsMade.load(), 2);
  EXPECT_EQ(kernel.Record().kernelsDeleted.load(), 2);
}

TEST_F(RuntimeExports, TwoThreadsHaveTheirOwnBridgesAndTheLastOneFreesTheManager) {
  Worker first;
  Worker second;
  kernel.Script().setsMinScanTime = true;
  kernel.Script().minScanTime = 100;
  ASSERT_TRUE(first.Run([&] { return Ini(1, 1); }));
  // Changed between the two initialisations: the first bridge must keep its 100 while the second
  // gets 200.
  kernel.Script().minScanTime = 200;
  ASSERT_TRUE(second.Run([&] { return Ini(2, 2); }));
  // Entries 1 and 3 are the two CreateDriver calls, as the second thread adds no GetKernel.
  // Different pointers mean that each bridge has its own sink.
  EXPECT_NE(kernel.Record().calls[1].pointer, kernel.Record().calls[3].pointer);
  EXPECT_EQ(first.Run([] { return DetectScanTime(); }), 100);
  EXPECT_EQ(second.Run([] { return DetectScanTime(); }), 200);

  EXPECT_EQ(first.Run([] { return FreeDriver(); }), 0);
  // The second thread's bridge keeps the manager alive, and its driver still answers after the
  // first has gone.
  EXPECT_TRUE(BridgeManagerExists());
  EXPECT_EQ(second.Run([] { return OnDataRead(1, 1, nullptr); }), 1);
  EXPECT_EQ(second.Run([] { return FreeDriver(); }), 0);
  EXPECT_FALSE(BridgeManagerExists());
  EXPECT_EQ(kernel.Record().kernelsDeleted.load(), 1);

  // A thread that has freed its bridge can start again, here with a new manager and a second
  // GetKernel.
  ASSERT_TRUE(first.Run([&] { return Ini(); }));
  EXPECT_EQ(kernel.Record().getKernelCalls.load(), 2);
  EXPECT_EQ(first.Run([] { return FreeDriver(); }), 0);
}

// Without the test's own hold on the library, freeing the manager unloads it.
TEST(KernelLibrary, IsUnloadedWithTheManagerAndLoadedAgainByTheNext) {
  // A manager or library left over from another test would hide whether this one loads and unloads
  // it.
  ASSERT_FALSE(BridgeManagerExists());
  ASSERT_FALSE(KernelLibraryLoaded());
  auto block = DefaultBlock();
  // The second round shows that loading works again after a real unload.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    ASSERT_EQ(IniDriver(1, 2, block.get(), nullptr), 1);
    EXPECT_TRUE(KernelLibraryLoaded());
    EXPECT_EQ(FreeDriver(), 0);
    EXPECT_FALSE(KernelLibraryLoaded());
  }
}

}  // namespace
}  // namespace kv::test
