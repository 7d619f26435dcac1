// What a command that polls saved or configured channels sets up before its channels start:
// the host libraries, the driver, the channels (with the line options), the kernel's project
// file and settings.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "config/Channel.h"
#include "config/ProjectFile.h"
#include "libraries/DriverLibrary.h"
#include "libraries/HostLibrary.h"
#include "libraries/Kernel.h"

namespace kvhost {

class Arguments;

class PollSetup {
 public:
  // The operands name the channels; `prepare`, when given, may add to them before the project
  // file is written. Throws Failure or UsageError naming what it cannot use.
  explicit PollSetup(const Arguments& arguments,
                     const std::function<void(std::vector<Channel>&)>& prepare = {});
  PollSetup(const Arguments& arguments, std::vector<Channel> channels);

  const Kernel& kernel() const { return *kernel_; }
  const DriverLibrary& driver() const { return *driver_; }
  const std::vector<Channel>& channels() const { return channels_; }

 private:
  void Start(const Arguments& arguments);

  std::unique_ptr<HostLibrary> memoryManager_;
  std::unique_ptr<Kernel> kernel_;
  std::unique_ptr<DriverLibrary> driver_;
  std::vector<Channel> channels_;
  std::unique_ptr<ProjectFile> project_;
};

}  // namespace kvhost
