// Tests that every export is stdcall: it removes its own arguments.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "ExpectedExports.h"
#include "support/win32/LoadedLibrary.h"
#include "support/win32/StackProbe.h"

namespace kv::test {
namespace {

uint32_t Word(const void* pointer) {
  return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(pointer));
}

struct Case {
  const char* name;
  std::vector<uint32_t> args;
  uint32_t resultMask;  // 0: no result to check
  uint32_t result;
};

// Memory the calls below write into.
struct CallState {
  int32_t count = 0;
  std::vector<uint8_t> block = std::vector<uint8_t>(56227, 0);
  char* text = nullptr;  // no bridge below ever writes it
};

// One call of every export, with its arguments in order. A new export needs a row here.
std::vector<Case> Calls(CallState& state) {
  return {
      {"GetTagAddrList", {0, Word(&state.count), 0}, 0, 0},
      {"FullPDB", {Word(state.block.data())}, 0, 0},
      {"GetPDBLen", {}, 0xFFFFFFFF, 56227},
      {"TagEdAddr", {1, 2, 3, 4}, 0xFF, 1},
      {"DLLTestDev", {5, 6}, 0xFF, 1},
      {"DLLEdDev", {7, 0}, 0xFFFFFFFF, 2},
      {"DLLEdDev", {7, Word(state.block.data())}, 0xFFFFFFFF, 2},  // the wizard declines
      // Run-time exports with no bridge manager: their answers need no kernel.
      {"IniDriverEx", {8}, 0xFF, 0},
      {"DetectScanTime", {}, 0xFFFF, 50},
      {"OnDataRead", {1, 2, Word(&state.text)}, 0xFF, 0},
      {"OnDataWrite", {3, 4, Word(&state.text)}, 0xFF, 0},
      {"FreeDriver", {}, 0xFF, 0},
      {"ReleaseDriver", {}, 0, 0},
      {"IniDriver", {1, 2, 0, Word(&state.text)}, 0xFF, 0},  // no block: refused
      {"GetDeviceStatus", {Word(&state.text)}, 0xFF, 0},     // makes a manager, no bridge
      {"WriteLog", {1, Word(&state.text)}, 0, 0},
      {"FreeDriver", {}, 0xFF, 0},  // frees that manager again
  };
}

TEST(StdcallExports, EveryExportRemovesItsOwnArguments) {
  const LoadedLibrary driver("Korvadine.dll");
  ASSERT_TRUE(driver.Loaded()) << "Korvadine.dll not on the DLL search path";
  CallState state;
  for (const Case& c : Calls(state)) {
    SCOPED_TRACE(c.name);
    const void* entry = driver.Entry(c.name);
    ASSERT_NE(entry, nullptr);
    uint32_t result = 0xDEADBEEF;
    const int32_t moved =
        KvCallStdcall(entry, c.args.data(), static_cast<int32_t>(c.args.size()), &result);
    EXPECT_EQ(moved, 0) << "stack moved by " << moved << " bytes";
    if (c.resultMask != 0) {
      EXPECT_EQ(result & c.resultMask, c.result);
    }
  }
  EXPECT_EQ(state.count, 10);
  EXPECT_NE(state.block, std::vector<uint8_t>(state.block.size(), 0));
  EXPECT_EQ(state.text, nullptr);
}

TEST(StdcallExports, EveryExpectedExportIsCalled) {
  CallState state;
  std::set<std::string> called;
  for (const Case& c : Calls(state)) called.insert(c.name);
  for (const char* name : kExpectedExports) {
    SCOPED_TRACE(name);
    EXPECT_EQ(called.count(name), 1u);
  }
}

}  // namespace
}  // namespace kv::test
