// Sleeps through NtDelayExecution, which takes 100 ns units where Sleep takes milliseconds.
#include "ShortSleep.h"

#include <windows.h>

#include <chrono>

namespace kv {
namespace {

using DelayExecution = LONG(WINAPI*)(BOOLEAN alertable, const LARGE_INTEGER* interval);

DelayExecution FindDelayExecution() {
  const HMODULE ntdll = GetModuleHandleA("ntdll.dll");
  if (!ntdll) return nullptr;
  return reinterpret_cast<DelayExecution>(
      reinterpret_cast<void*>(GetProcAddress(ntdll, "NtDelayExecution")));
}

}  // namespace

int64_t SleepTook(int64_t us) {
  static const DelayExecution delay = FindDelayExecution();
  const auto start = std::chrono::steady_clock::now();
  if (delay) {
    LARGE_INTEGER interval{};
    interval.QuadPart = -us * 10;  // negative: relative, in 100 ns
    delay(FALSE, &interval);
  } else {
    Sleep(static_cast<DWORD>((us + 999) / 1000));
  }
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() -
                                                               start)
      .count();
}

}  // namespace kv
