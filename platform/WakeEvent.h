// A wake-up one thread waits for and any thread, or a signal handler, gives.
#pragma once

#include <cstdint>

namespace kv {

// Set() may be called from a signal handler; several Set() calls before a Wait() wake it once.
class WakeEvent final {
 public:
  WakeEvent();  // throws kv::Error when the system has no room for it
  ~WakeEvent();
  WakeEvent(const WakeEvent&) = delete;
  WakeEvent& operator=(const WakeEvent&) = delete;

  void Set();
  // Waits until Set() (also one made before the call) or `timeoutMs`, negative: without end;
  // true when it was set.
  bool Wait(int64_t timeoutMs);

 private:
#ifdef _WIN32
  void* event_ = nullptr;
#else
  int read_ = -1;
  int write_ = -1;
#endif
};

}  // namespace kv
