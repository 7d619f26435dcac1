// One life of the driver in a host program: the library loaded by name, IniDriver, OnDataRead,
// FreeDriver, and the library let go; and many such lives in a row, which must leave nothing
// behind. The kernel library is left to the driver: nothing here holds it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "PlatformTypes.h"
#include "platform/Environment.h"
#include "platform/Library.h"
#include "support/HostBlock.h"
#include "support/HostText.h"
#include "support/KernelLibrary.h"
#include "support/ProcessUse.h"

namespace kv::test {

struct DriverCycleResult {
  bool loaded = false;
  bool initialised = false;
  std::string iniText;
  bool read = false;
  bool kernelLeftAfterFree = true;  // the kernel library was still loaded after FreeDriver
  bool driverLeft = true;           // the driver library was still loaded after the unload
};

// `configure` sets up the block the driver's defaults give.
inline DriverCycleResult RunDriverCycle(const std::function<void(HostBlock&)>& configure) {
  using IniDriverFunc = uint8_t(KV_CALL*)(int32_t, int32_t, void*, char**);
  using DataFunc = uint8_t(KV_CALL*)(int32_t, int32_t, char**);
  using FreeDriverFunc = uint8_t(KV_CALL*)();
  using FullPdbFunc = void(KV_CALL*)(void*);
  using PdbLenFunc = int32_t(KV_CALL*)();

  DriverCycleResult result;
  void* driver = LoadLibraryByName("Korvadine.dll");
  const auto ini = reinterpret_cast<IniDriverFunc>(LibraryEntry(driver, "IniDriver"));
  const auto read = reinterpret_cast<DataFunc>(LibraryEntry(driver, "OnDataRead"));
  const auto freeDriver = reinterpret_cast<FreeDriverFunc>(LibraryEntry(driver, "FreeDriver"));
  const auto fullPdb = reinterpret_cast<FullPdbFunc>(LibraryEntry(driver, "FullPDB"));
  const auto pdbLen = reinterpret_cast<PdbLenFunc>(LibraryEntry(driver, "GetPDBLen"));
  if (!ini || !read || !freeDriver || !fullPdb || !pdbLen) {
    UnloadLibrary(driver);
    return result;
  }
  result.loaded = true;
  HostBlock block(std::vector<uint8_t>(static_cast<size_t>(pdbLen()), 0));
  fullPdb(block.Data());
  configure(block);

  char* text = nullptr;
  result.initialised = ini(1, 0, block.Data(), &text) != 0;
  result.iniText = TakeHostText(text).value_or("");
  result.read = read(0, 0, &text) != 0;
  TakeHostText(text);
  freeDriver();
  result.kernelLeftAfterFree = KernelLibraryLoaded();
  UnloadLibrary(driver);
  result.driverLeft = DriverLibraryLoaded();
  return result;
}

inline constexpr int kCycles = 200;
// The first cycles fill the loader's and the C runtime's own caches; growth counts after them.
inline constexpr int kWarmUpCycles = 10;
// The heap in use comes back to the byte; this leaves room for a little bookkeeping of the
// loader's and the C runtime's (some 300 bytes a cycle).
inline constexpr int64_t kMemoryGrowthLimit = 64 * 1024;
inline constexpr int kRuntimeSampleLoads = 38;

// A setting of the environment for one test; the environment is changed only while the test
// runs no other thread.
class ScopedSetting {
 public:
  ScopedSetting(const char* name, const std::string& value) : name_(name) {
    SetEnvironmentValue(name_, value);
  }
  ~ScopedSetting() { SetEnvironmentValue(name_, ""); }
  ScopedSetting(const ScopedSetting&) = delete;
  ScopedSetting& operator=(const ScopedSetting&) = delete;

 private:
  std::string name_;
};

// Runs the cycles; each must load, initialise as `initialises` says, and leave no library.
inline void ExpectCyclesLeaveNothing(const std::function<void(HostBlock&)>& configure,
                                     bool initialises) {
  ProcessUse before;
  for (int cycle = 0; cycle < kCycles; ++cycle) {
    if (cycle == kWarmUpCycles) before = CurrentProcessUse();
    const DriverCycleResult result = RunDriverCycle(configure);
    ASSERT_TRUE(result.loaded) << "cycle " << cycle;
    ASSERT_EQ(result.initialised, initialises) << "cycle " << cycle << ": " << result.iniText;
    ASSERT_EQ(result.read, initialises) << "cycle " << cycle;
    ASSERT_FALSE(result.kernelLeftAfterFree) << "cycle " << cycle;
    ASSERT_EQ(result.driverLeft, DriverStaysLoaded()) << "cycle " << cycle;
  }
  const ProcessUse after = CurrentProcessUse();
  // Each cycle loads the kernel library; the run-time's share is measured on fewer loads.
  const ProcessUse sample = RuntimeCostOfLoads(kRuntimeSampleLoads);
  constexpr int64_t kScale = (kCycles - kWarmUpCycles) / kRuntimeSampleLoads;
  const ProcessUse runtime{sample.handles * kScale, sample.memoryBytes * kScale};
  EXPECT_LE(after.handles - before.handles, runtime.handles)
      << "from " << before.handles << " to " << after.handles << "; the run-time's own share "
      << runtime.handles;
  EXPECT_LT(after.memoryBytes - before.memoryBytes, runtime.memoryBytes + kMemoryGrowthLimit)
      << "from " << before.memoryBytes << " to " << after.memoryBytes
      << " bytes; the run-time's own share " << runtime.memoryBytes;
}

}  // namespace kv::test
