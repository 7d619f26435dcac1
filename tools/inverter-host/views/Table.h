// The table of one channel after a scan: its line, every tag with value, quality, age and
// write state, and each device's link state and counters.
#pragma once

#include <string>
#include <vector>

#include "session/ChannelRunner.h"

namespace kvhost {

std::string RenderTable(const ScanSnapshot& snapshot, int64_t now);
// One line with the values of the tags named in `names` that the channel has; empty when it
// has none of them.
std::string RenderWatch(const ScanSnapshot& snapshot, const std::vector<std::string>& names);
// The devices' link state and counters.
std::string RenderDevices(const ScanSnapshot& snapshot);

}  // namespace kvhost
