// The set-up of a command that polls channels.
#include "session/PollSetup.h"

#include "cli/Arguments.h"
#include "config/ChannelSource.h"
#include "config/KernelSettings.h"
#include "config/LineOptions.h"
#include "libraries/DriverChoice.h"

namespace kvhost {

// Brings up the host libraries, the kernel and the driver, gathers the channels, and hands over to
// Start, which both constructors share and which writes the project file and gives the kernel its
// path and settings, so the channel list must be complete by then.
PollSetup::PollSetup(const Arguments& arguments,
                     const std::function<void(std::vector<Channel>&)>& prepare) {
  const LineOptions line = ReadLineOptions(arguments);
  const std::string hostLibs = arguments.Value("--host-libs");
  memoryManager_ = LoadMemoryManager(hostLibs);
  kernel_ = std::make_unique<Kernel>(hostLibs);
  driver_ = OpenDriver(arguments);
  for (const std::string& path : arguments.Operands())
    channels_.push_back(OpenChannel(path, *driver_, hostLibs));
  // Done before prepare, so channels that prepare adds do not get the line options here.
  for (Channel& channel : channels_) ApplyLineOptions(line, channel.block);
  if (prepare) prepare(channels_);
  Start(arguments);
}

PollSetup::PollSetup(const Arguments& arguments, std::vector<Channel> channels)
    : channels_(std::move(channels)) {
  const std::string hostLibs = arguments.Value("--host-libs");
  memoryManager_ = LoadMemoryManager(hostLibs);
  kernel_ = std::make_unique<Kernel>(hostLibs);
  driver_ = OpenDriver(arguments);
  Start(arguments);
}

void PollSetup::Start(const Arguments& arguments) {
  // Kept as a member, since the kernel is given only its path.
  project_ = std::make_unique<ProjectFile>(channels_);
  kernel_->Set("KORVADINE_PROJECT", project_->Path());
  SetKernelSettings(arguments, channels_, *kernel_);
}

}  // namespace kvhost
