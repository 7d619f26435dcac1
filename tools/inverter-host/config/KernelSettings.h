// The kernel's settings for a run of channels: the devices the ports stand for and the log.
#pragma once

#include <vector>

#include "config/Channel.h"
#include "libraries/Kernel.h"

namespace kvhost {

class Arguments;

// From each channel's device and the polling options (--port, --log-dir, --verbose-log).
// Throws UsageError for a --port that is not NAME=DEVICE.
void SetKernelSettings(const Arguments& arguments, const std::vector<Channel>& channels,
                       const Kernel& kernel);

}  // namespace kvhost
