// The table of one channel after a scan: its line, every tag with value, quality, age and
// write state, and each device's link state and counters.
#pragma once

#include <string>

#include "ChannelRunner.h"

namespace kvhost {

std::string RenderTable(const ScanSnapshot& snapshot, int64_t now);

}  // namespace kvhost
