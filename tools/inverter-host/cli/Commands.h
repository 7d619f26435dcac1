// The program's subcommands, one row each: name, operands, texts and option table; each
// answers the program's exit status.
#pragma once

#include <string>
#include <vector>

#include "cli/Options.h"

namespace kvhost {

class Arguments;
using Args = std::vector<std::string>;

struct Subcommand {
  const char* name;
  const char* operands;     // as in the usage line, e.g. "CHANNEL..."; "" for none
  const char* summary;      // one line, for the program's list of commands
  const char* description;  // lines ending in '\n'
  OptionTable options;      // its own
  OptionTable polling;      // kPollingOptions for the commands that poll; the shared ones follow
  const char* exitStatus;   // lines ending in '\n'; nullptr: the program's general ones
  const char* examples;     // one a line, ending in '\n'
  int (*run)(const Arguments& arguments);
};

extern const Subcommand kTagsSubcommand;
extern const Subcommand kConfigureSubcommand;
extern const Subcommand kRunSubcommand;
extern const Subcommand kReadSubcommand;
extern const Subcommand kScanSubcommand;
extern const Subcommand kServeSubcommand;

// Every subcommand, in the order the usage lists them.
const std::vector<const Subcommand*>& Subcommands();
// nullptr when there is no such subcommand.
const Subcommand* FindSubcommand(const std::string& name);

// The usage text of the program and of a subcommand, from their tables.
std::string ProgramUsage();
std::string UsageText(const Subcommand& command);
// The usage line and where to find the rest, after a refusal of the command line.
std::string UsageHint(const Subcommand& command);

// The driver library a command loads when --driver is not given.
std::string DefaultDriverPath();

}  // namespace kvhost
