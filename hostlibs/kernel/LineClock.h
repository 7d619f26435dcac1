// The line's time: waits and a steady clock, real for the working kernel, virtual in tests.
#pragma once

#include <cstdint>

namespace kv::kernel {

class LineClock {
 public:
  virtual ~LineClock() = default;
  virtual void Wait(uint32_t milliseconds) = 0;
  // Milliseconds of a steady clock, for ages and periods.
  virtual int64_t SteadyMs() const = 0;
};

// The thread sleeps; the steady clock is the system's.
class SystemClock final : public LineClock {
 public:
  void Wait(uint32_t milliseconds) override;
  int64_t SteadyMs() const override;
};

}  // namespace kv::kernel
