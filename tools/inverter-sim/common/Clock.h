// The simulation's time: the steady clock, or one a test moves by hand.
#pragma once

#include <chrono>

namespace invsim {

using Micros = std::chrono::microseconds;

// Source of the simulation's time.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual Micros Now() const = 0;
};

// Monotonic wall time, for the running program.
class SteadyClock : public Clock {
 public:
  Micros Now() const override {
    return std::chrono::duration_cast<Micros>(std::chrono::steady_clock::now().time_since_epoch());
  }
};

// Time that moves only when told, for tests.
class ManualClock : public Clock {
 public:
  Micros Now() const override { return now_; }
  void Advance(Micros step) { now_ += step; }

 private:
  Micros now_{0};
};

}  // namespace invsim
