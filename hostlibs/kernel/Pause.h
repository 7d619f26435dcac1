// Waiting on the line's time: a real sleep for the working kernel, a virtual clock in tests.
#pragma once

#include <cstdint>

namespace kv::kernel {

class Pause {
 public:
  virtual ~Pause() = default;
  virtual void Wait(uint32_t milliseconds) = 0;
};

// Sleeps the calling thread.
class SleepPause final : public Pause {
 public:
  void Wait(uint32_t milliseconds) override;
};

}  // namespace kv::kernel
