// The driver loaded and let go again and again in one host process, as a host that starts and
// stops its channels does: no hang, no growth of handles or memory, and the kernel library goes
// with each FreeDriver. A process that ends while a thread's driver is still up ends cleanly.
// On Windows the kernel library's C++ run-time keeps a little of every load (ProcessUse.h);
// that share is allowed for, and the driver itself stays loaded once loaded.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "platform/Environment.h"
#include "support/DriverCycle.h"
#include "support/ScratchFolder.h"

namespace kv::test {
namespace {

// Tests named ...Standin... run in a pass of their own with the stand-in kernel found first.
TEST(LoadCycles, StandinKernelLeavesNothingBehind) {
  ExpectCyclesLeaveNothing([](HostBlock&) {}, true);
}

// The working kernel reads its project and opens its log each time; the port it is given is
// not there, so IniDriver fails after both.
TEST(LoadCycles, WorkingKernelWithoutItsPortLeavesNothingBehind) {
  ScratchFolder scratch;
  const ScopedSetting project(
      "KORVADINE_PROJECT", scratch.Write("project.txt", "[channel 1]\nMode1 = MODE0\n").string());
  const ScopedSetting logs("KORVADINE_LOG_DIR", scratch.Path().string());
  ExpectCyclesLeaveNothing(
      [](HostBlock& block) {
        block.SetPort("COM99");
        block.SetDevice(0, 1, kTypeA500, "1");
      },
      false);
  EXPECT_TRUE(std::filesystem::exists(scratch.Path() / "Korvadine.dll_COM99.log"))
      << "the log was never opened";
}

// The host thread that called IniDriver never calls FreeDriver: the process ends with the
// manager, its bridge and the kernel library still there.
TEST(ProcessExit, WithALiveStandinDriverEndsCleanly) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  struct Case {
    const char* name;
    bool threadStaysAlive;
  };
  const Case cases[] = {{"the thread has ended", false}, {"the thread still runs", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EXIT(
        {
          void* driver = LoadLibraryByName("Korvadine.dll");
          using IniDriverFunc = uint8_t(KV_CALL*)(int32_t, int32_t, void*, char**);
          using PdbLenFunc = int32_t(KV_CALL*)();
          const auto ini = reinterpret_cast<IniDriverFunc>(LibraryEntry(driver, "IniDriver"));
          const auto pdbLen = reinterpret_cast<PdbLenFunc>(LibraryEntry(driver, "GetPDBLen"));
          if (!ini || !pdbLen) std::exit(3);
          std::vector<uint8_t> block(static_cast<size_t>(pdbLen()), 0);
          std::thread host([&] {
            if (ini(1, 0, block.data(), nullptr) == 0) std::exit(4);
            while (c.threadStaysAlive) std::this_thread::sleep_for(std::chrono::seconds(1));
          });
          if (c.threadStaysAlive) {
            host.detach();
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
          } else {
            host.join();
          }
          if (!KernelLibraryLoaded()) std::exit(5);
          std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
  }
}

}  // namespace
}  // namespace kv::test
