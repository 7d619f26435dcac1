// The stand-in kernel's control block, shared with the tests across the library boundary: the
// answers a test sets (script) and what the kernel saw (record). Tests reach it through the
// library's entry "StandinKernelControl".
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/OleTypes.h"

namespace kv::standin {

inline constexpr const char* kControlEntry = "StandinKernelControl";

// The IDriver methods the stand-in answers, in slot order.
enum DriverMethod : int32_t {
  kIniDriver,
  kIniDriverEx,
  kOnDataRead,
  kOnDataWrite,
  kFreeDriver,
  kGetDeviceStatus,
  kWriteLog,
  kDriverMethodCount
};

inline constexpr int kMessageCapacity = 64;

// A UTF-16 message; no units means the kernel stores no string.
struct ScriptText {
  int32_t length = 0;
  OleChar units[kMessageCapacity] = {};
};

struct MethodAnswer {
  int32_t status = 0;
  ScriptText message;
};

// A test's own code, run by a driver method before it answers.
using DriverHook = void (*)(DriverMethod method, void* context);

struct KernelScript {
  uint8_t getKernelStatus = 0;
  bool givesKernel = true;  // false: GetKernel stores no kernel object
  int32_t createDriverStatus = 0;
  bool storesDriverOnFailure = false;  // a failing CreateDriver still stores a driver object
  bool storesNoDriver = false;         // CreateDriver stores no driver object, whatever it answers
  MethodAnswer answers[kDriverMethodCount];
  bool setsMinScanTime = false;  // IniDriver sets "MinScanTime" on the sink before answering
  int32_t minScanTime = 0;
  DriverHook hook = nullptr;  // run by every driver method; null for none
  void* hookContext = nullptr;
};

enum CallKind : int32_t {
  kCallGetKernel,
  kCallCreateDriver,  // pointer: the IDrEvent given
  kCallDriverMethod,  // method, arg1, arg2; pointer: the block for IniDriver
  kCallDriverDeleted,
  kCallKernelDeleted,
};

struct CallEntry {
  int32_t kind;
  int32_t driver;  // serial number of the driver object, from 1; 0 for kernel calls
  int32_t method;
  int32_t arg1;
  int32_t arg2;
  const void* pointer;
  int32_t interval;  // IniDriver and deletion: what the sink's GetInterval gave, -1 on failure
};

inline constexpr int kCallCapacity = 256;

// Counters are atomic: the kernel may be called from many threads at once. Calls beyond
// kCallCapacity are counted but not kept.
struct KernelRecord {
  std::atomic<int32_t> getKernelCalls{0};
  std::atomic<int32_t> kernelsMade{0};
  std::atomic<int32_t> kernelsDeleted{0};
  std::atomic<int32_t> kernelAddRefs{0};
  std::atomic<int32_t> kernelReleases{0};
  std::atomic<int32_t> createDriverCalls{0};
  std::atomic<int32_t> driversMade{0};
  std::atomic<int32_t> driversDeleted{0};
  std::atomic<int32_t> driverAddRefs{0};
  std::atomic<int32_t> driverReleases{0};
  std::atomic<int32_t> methodCalls[kDriverMethodCount] = {};
  // Driver objects whose sink still answered GetInterval while they were deleted.
  std::atomic<int32_t> deletedWithLiveSink{0};
  std::atomic<int32_t> callCount{0};
  CallEntry calls[kCallCapacity] = {};

  void Reset() {
    for (auto* counter : {&getKernelCalls, &kernelsMade, &kernelsDeleted, &kernelAddRefs,
                          &kernelReleases, &createDriverCalls, &driversMade, &driversDeleted,
                          &driverAddRefs, &driverReleases, &deletedWithLiveSink, &callCount})
      counter->store(0);
    for (auto& counter : methodCalls) counter.store(0);
  }
};

struct KernelControl {
  KernelScript script;
  KernelRecord record;
};

using KernelControlFunc = KernelControl*(KV_CALL*)();

}  // namespace kv::standin
