// A channel described in a TOML file: the line, the protocol parameters, the inverters and the
// tags. It takes the place of a saved channel.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "config/Channel.h"
#include "host/WizardSession.h"

namespace kvhost {

// A configuration file larger than this is refused before it is parsed.
constexpr size_t kConfigFileMax = 16 << 20;
// The kernel takes at most this many tags in a channel.
constexpr size_t kConfigTagsMax = 4096;

struct ConfigFile {
  std::string path;
  std::unique_ptr<kv::wizard::WizardPlan> plan;
  std::vector<std::string> inverterOrigins;  // "file:line" of each inverter of the plan
  std::vector<Tag> tags;
  std::string devicePath;
  std::vector<std::pair<std::string, std::string>> kernelSettings;  // from [protocol] and [line]
};

bool IsConfigFile(const std::string& path);  // by its ".toml" ending
// Throws Failure with the file and line of what it cannot use: a syntax error, a key or
// section it does not know (with the nearest known name), a value out of range, a tag name
// or address outside their grammar, a name given twice.
ConfigFile ReadConfigFile(const std::string& path);
// The same over the file's text, `path` naming it in messages.
ConfigFile ReadConfigText(std::string_view text, const std::string& path);

}  // namespace kvhost
