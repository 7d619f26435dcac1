// A channel to run or edit, from a saved channel or from a configuration file.
#pragma once

#include <string>

#include "config/Channel.h"
#include "libraries/DriverLibrary.h"

namespace kvhost {

// A configuration file (".toml") goes through the wizard library's plan mode into a new block;
// anything else is a saved channel. Throws Failure naming the file (and line) at fault.
Channel OpenChannel(const std::string& path, const DriverLibrary& driver,
                    const std::string& hostLibs);

}  // namespace kvhost
