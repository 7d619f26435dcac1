// The working kernel's clock: the thread sleeps, the steady clock is the system's.
#include "hostlibs/kernel/LineClock.h"

#include <chrono>
#include <thread>

namespace kv::kernel {

void SystemClock::Wait(uint32_t milliseconds) {
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

int64_t SystemClock::SteadyMs() const {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace kv::kernel
