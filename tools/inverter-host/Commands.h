// The program's subcommands; each answers the program's exit status.
#pragma once

#include <string>
#include <vector>

namespace kvhost {

using Args = std::vector<std::string>;

int TagsCommand(const Args& args);
int ConfigureCommand(const Args& args);
int RunCommand(const Args& args);
int ServeCommand(const Args& args);

// The usage text of a subcommand ("" for the program).
const char* UsageText(const std::string& command);
// The driver library a command loads when --driver is not given.
std::string DefaultDriverPath();

}  // namespace kvhost
