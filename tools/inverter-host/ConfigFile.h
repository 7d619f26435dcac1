// A channel described in a TOML file: the line, the protocol parameters, the inverters and the
// tags. It takes the place of a saved channel.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Channel.h"
#include "host/WizardSession.h"

namespace kvhost {

struct ConfigFile {
  std::string path;
  std::unique_ptr<kv::wizard::WizardPlan> plan;
  std::vector<std::string> inverterOrigins;  // "file:line" of each inverter of the plan
  std::vector<Tag> tags;
  std::string devicePath;
  std::vector<std::pair<std::string, std::string>> kernelSettings;  // from [protocol]
};

bool IsConfigFile(const std::string& path);  // by its ".toml" ending
// Throws Failure with the file and line of what it cannot use.
ConfigFile ReadConfigFile(const std::string& path);

}  // namespace kvhost
