// Many host threads at once initialising, using and releasing their bridges, while threads
// without a bridge call the same exports: the manager is created and freed under their feet.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <latch>
#include <string>
#include <thread>
#include <vector>

#include "entry/ProcExport.h"
#include "support/BlockFixture.h"
#include "support/HostText.h"
#include "support/StandinKernel.h"

namespace kv::test {
namespace {

constexpr int kThreads = 16;
constexpr int kRounds = 300;
constexpr char16_t kMessageWide[] = u"\u901A\u8BAF\u6B63\u5E38";
constexpr char kMessageAnsi[] = "\xCD\xA8\xD1\xB6\xD5\xFD\xB3\xA3";

// Counts the answers that differ from the expected ones; gtest macros stay on the main thread.
class Tally {
 public:
  void Expect(bool ok) {
    if (!ok) ++wrong_;
  }
  // The cell holds the kernel's message, which is then freed.
  void ExpectMessage(char*& text) { Expect(TakeHostText(text) == std::string(kMessageAnsi)); }
  int Wrong() const { return wrong_.load(); }

 private:
  std::atomic<int> wrong_{0};
};

// A thread that initialises its driver each round (twice every fifth round) and then ends it.
void UseDriver(int round, Tally& tally) {
  auto block = DefaultBlock();
  char* text = nullptr;
  const int inits = round % 5 == 0 ? 2 : 1;
  for (int i = 0; i < inits; ++i) {
    tally.Expect(IniDriver(round, i, block.get(), &text) == 1);
    tally.ExpectMessage(text);
  }
  tally.Expect(DetectScanTime() == 4464);
  tally.Expect(IniDriverEx(round) == 1);
  tally.Expect(OnDataRead(1, round, &text) == 1);
  tally.ExpectMessage(text);
  tally.Expect(OnDataWrite(2, round, &text) == 1);
  tally.ExpectMessage(text);
  tally.Expect(GetDeviceStatus(&text) == 1);
  tally.ExpectMessage(text);
  WriteLog(3, &text);
  tally.ExpectMessage(text);
  if (round % 2 == 0)
    tally.Expect(FreeDriver() == 1);
  else
    ReleaseDriver();
}

// A thread that never initialises: it must never see a driver nor have a text written.
void CallWithoutBridge(Tally& tally) {
  char* text = UntouchedCell();
  tally.Expect(IniDriverEx(1) == 0);
  const uint16_t scan = DetectScanTime();
  tally.Expect(scan == 50 || scan == 0);
  tally.Expect(OnDataRead(1, 2, &text) == 0);
  tally.Expect(OnDataWrite(1, 2, &text) == 0);
  tally.Expect(GetDeviceStatus(&text) == 0);
  WriteLog(1, &text);
  tally.Expect(text == UntouchedCell());
  tally.Expect(FreeDriver() == 0);
  ReleaseDriver();
}

TEST(BridgeStress, ThreadsUseAndReleaseTheirBridgesAllAtOnce) {
  StandinKernel kernel;
  ASSERT_TRUE(kernel.Loaded());
  ASSERT_FALSE(BridgeManagerExists());
  for (standin::DriverMethod method :
       {standin::kIniDriver, standin::kOnDataRead, standin::kOnDataWrite, standin::kGetDeviceStatus,
        standin::kWriteLog})
    SetMessage(kernel.Answer(method).message, kMessageWide);
  kernel.Answer(standin::kFreeDriver).status = 1;
  kernel.Script().setsMinScanTime = true;
  kernel.Script().minScanTime = 70000;

  Tally tally;
  std::latch start(kThreads);
  std::vector<std::thread> threads;
  int driverThreads = 0;
  for (int t = 0; t < kThreads; ++t) {
    const bool usesDriver = t % 4 != 3;
    driverThreads += usesDriver ? 1 : 0;
    threads.emplace_back([&, usesDriver] {
      start.arrive_and_wait();
      for (int round = 0; round < kRounds; ++round) {
        if (usesDriver)
          UseDriver(round, tally);
        else
          CallWithoutBridge(tally);
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  ReleaseDriver();  // a manager a bystander created last may be left with no bridge

  EXPECT_EQ(tally.Wrong(), 0);
  EXPECT_FALSE(BridgeManagerExists());
  const standin::KernelRecord& record = kernel.Record();
  const int rounds = driverThreads * kRounds;
  const int reinits = driverThreads * ((kRounds + 4) / 5);
  EXPECT_EQ(record.methodCalls[standin::kIniDriver].load(), rounds + reinits);
  EXPECT_EQ(record.methodCalls[standin::kOnDataRead].load(), rounds);
  EXPECT_EQ(record.methodCalls[standin::kFreeDriver].load(), rounds);
  EXPECT_EQ(record.driversMade.load(), rounds + reinits);
  EXPECT_EQ(record.driversDeleted.load(), record.driversMade.load());
  EXPECT_EQ(record.deletedWithLiveSink.load(), record.driversMade.load());
  EXPECT_EQ(record.kernelsDeleted.load(), record.kernelsMade.load());
  EXPECT_EQ(record.kernelReleases.load(), record.kernelAddRefs.load() + record.kernelsMade.load());
}

}  // namespace
}  // namespace kv::test
