// The kernel's settings for a run of channels.
#include "config/KernelSettings.h"

#include "cli/Arguments.h"
#include "values/Failure.h"

namespace kvhost {

void SetKernelSettings(const Arguments& arguments, const std::vector<Channel>& channels,
                       const Kernel& kernel) {
  for (size_t i = 0; i < channels.size(); ++i) {
    const Channel& channel = channels[i];
    if (!channel.devicePath.empty())
      kernel.Set("KORVADINE_PORT_" + PortName(channel.block), channel.devicePath);
    // Channel i + 1's own settings.
    for (const auto& [name, value] : channel.kernelSettings) {
      std::string own = name;
      own += "_";
      own += std::to_string(i + 1);
      kernel.Set(own, value);
    }
  }
  for (const std::string& port : arguments.Values("--port")) {
    const size_t equals = port.find('=');
    if (equals == 0 || equals == std::string::npos || equals + 1 == port.size())
      throw UsageError("--port " + port + ": expected NAME=DEVICE, e.g. COM1=/dev/ttyUSB0");
    kernel.Set("KORVADINE_PORT_" + port.substr(0, equals), port.substr(equals + 1));
  }
  if (arguments.Has("--log-dir")) kernel.Set("KORVADINE_LOG_DIR", arguments.Value("--log-dir"));
  if (arguments.Has("--verbose-log")) kernel.Set("KORVADINE_LOG_LEVEL", "verbose");
}

}  // namespace kvhost
