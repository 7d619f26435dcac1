// Sleeps through NtDelayExecution, which takes 100 ns units where Sleep takes milliseconds.
#include "ShortSleep.h"

#include <windows.h>

#include <chrono>

namespace kv {
namespace {

using DelayExecution = LONG(WINAPI*)(BOOLEAN alertable, const LARGE_INTEGER* interval);

// How much longer than asked a sleep may take and count as precise.
constexpr int64_t kSlackUs = 1000;

// Resolved by name at run time; null when either lookup fails, and SleepTook then falls back to
// Sleep.
DelayExecution FindDelayExecution() {
  const HMODULE ntdll = GetModuleHandleA("ntdll.dll");
  if (!ntdll) return nullptr;
  return reinterpret_cast<DelayExecution>(
      reinterpret_cast<void*>(GetProcAddress(ntdll, "NtDelayExecution")));
}

}  // namespace

bool SleepPrecisely(int64_t us) {
  static const DelayExecution delay = FindDelayExecution();
  const auto start = std::chrono::steady_clock::now();
  if (delay) {
    LARGE_INTEGER interval{};
    interval.QuadPart = -us * 10;  // negative: relative, in 100 ns
    delay(FALSE, &interval);
  } else {
    Sleep(static_cast<DWORD>((us + 999) / 1000));
  }
  const auto took = std::chrono::steady_clock::now() - start;
  return took <= std::chrono::microseconds(us + kSlackUs);
}

}  // namespace kv
