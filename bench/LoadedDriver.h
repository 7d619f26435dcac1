// The driver library as a host loads it, beside the stand-in kernel, started on one channel
// whose block lists 256 inverters (entry n at station n). The event sink the driver hands to
// the kernel is what the measurements call.
#pragma once

#include "host/DrEvent.h"

namespace kv::bench {

inline constexpr int32_t kInverters = 256;

class LoadedDriver {
 public:
  // Both libraries come from the loader's ordinary search; throws std::runtime_error naming
  // the library or the step that failed.
  LoadedDriver();
  ~LoadedDriver();
  LoadedDriver(const LoadedDriver&) = delete;
  LoadedDriver& operator=(const LoadedDriver&) = delete;

  IDrEvent* Event() const { return event_; }
  void* Library() const { return driver_; }

 private:
  void* kernel_ = nullptr;
  void* driver_ = nullptr;
  IDrEvent* event_ = nullptr;
};

}  // namespace kv::bench
