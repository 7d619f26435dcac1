// The working kernel's pause: the thread sleeps.
#include "hostlibs/kernel/Pause.h"

#include <chrono>
#include <thread>

namespace kv::kernel {

void SleepPause::Wait(uint32_t milliseconds) {
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

}  // namespace kv::kernel
