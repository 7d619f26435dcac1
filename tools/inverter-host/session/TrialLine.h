// A line of the program's own for a trial start of the driver: a pseudo-terminal on POSIX, so
// that the kernel opens a port without a device behind the channel's port name.
#pragma once

#include <string>

namespace kvhost {

class TrialLine {
 public:
  TrialLine();  // throws Failure with the system's reason
  ~TrialLine();
  TrialLine(const TrialLine&) = delete;
  TrialLine& operator=(const TrialLine&) = delete;

  // The device the kernel opens; empty where there is none (Windows): the port itself is used.
  const std::string& Device() const { return device_; }

 private:
  int master_ = -1;
  std::string device_;
};

}  // namespace kvhost
