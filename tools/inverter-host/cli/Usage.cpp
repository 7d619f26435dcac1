// The usage texts of the program and of each subcommand, written from their tables.
#include <algorithm>

#include "cli/Commands.h"
#include "platform/Library.h"

namespace kvhost {
namespace {

// Lays out the program's help from the subcommand rows and keeps the list of those rows.
// ProgramUsage and UsageText put their sections together with the same line helpers, and UsageHint
// is the short form for a refused command line. Subcommands() sets the order of the commands here,
// in the manual page and in the completion, and FindSubcommand searches the same list, so a
// command left out of it is neither listed nor found.
constexpr const char* kProgram = "inverter-host";
constexpr size_t kHelpColumn = 22;

constexpr const char* kProgramExitStatus =
    "  0    done\n"
    "  1    a failure, named on standard error\n"
    "  2    a command line the program cannot use\n";

std::string OptionSynopsis(const Option& option) {
  std::string text = option.name;
  if (option.argument) text += std::string(" ") + option.argument;
  return text;
}

// "  --driver PATH       the driver library", the help's further lines under its first.
std::string OptionLines(const OptionTable& table) {
  std::string text;
  for (const Option& option : table) {
    std::string line = "  " + OptionSynopsis(option);
    // A synopsis of up to 20 characters is padded to column 22, which leaves at least two blanks:
    // "  --from CONFIG.toml" is exactly 20. A longer one puts its help on the next line.
    line += line.size() + 2 <= kHelpColumn ? std::string(kHelpColumn - line.size(), ' ')
                                           : "\n" + std::string(kHelpColumn, ' ');
    const std::string help = option.help;
    size_t start = 0;
    // With <= an empty help still gives one line, so the row ends in a newline. After the last
    // piece start is size + 1, which ends the loop.
    while (start <= help.size()) {
      size_t end = help.find('\n', start);
      if (end == std::string::npos) end = help.size();
      if (start > 0) line += std::string(kHelpColumn, ' ');
      line += help.substr(start, end - start) + "\n";
      start = end + 1;
    }
    if (option.repeated) line += std::string(kHelpColumn, ' ') + "(may be repeated)\n";
    text += line;
  }
  return text;
}

std::string UsageLine(const Subcommand& command) {
  std::string line = std::string("Usage: ") + kProgram + " " + command.name;
  if (*command.operands) line += std::string(" ") + command.operands;
  return line + " [options]\n";
}

}  // namespace

std::string ProgramUsage() {
  std::string text = std::string("Usage: ") + kProgram +
                     " COMMAND [options] [arguments]\n"
                     "A SCADA host for the Korvadine inverter driver: it loads the driver "
                     "library by path and\nreaches it only through its exports.\n\nCommands:\n";
  for (const Subcommand* command : Subcommands()) {
    const std::string name = command->name;
    // Summaries start after 13 characters, as in the help row below: "configure" is followed by
    // two blanks, "read" by seven.
    text += "  " + name + std::string(std::max<size_t>(11 - name.size(), 1), ' ') +
            command->summary + "\n";
  }
  text +=
      "  help       this text; 'inverter-host COMMAND --help' for a command;\n"
      "             'help --man' the manual page, 'help --completion' bash completion\n";
  text += std::string("\nOptions of every command:\n") + OptionLines(kSharedOptions);
  text += "\nWithout a command: --help (this text) and --version.\n";
  text += std::string("\nExit status:\n") + kProgramExitStatus +
          "  130  run ended by Ctrl-C (SIGINT), 143 by SIGTERM (each command's --help says more)\n";
  text += "\nExamples:\n";
  for (const Subcommand* command : Subcommands()) {
    const std::string examples = command->examples;
    // Takes the first example only, with its newline. If there were no newline, find would give
    // npos, npos + 1 is 0, and nothing would be added.
    text += examples.substr(0, examples.find('\n') + 1);
  }
  return text;
}

std::string UsageText(const Subcommand& command) {
  std::string text = UsageLine(command) + command.description;
  if (command.options.count) text += "\nOptions:\n" + OptionLines(command.options);
  if (command.polling.count) text += "\nPolling options:\n" + OptionLines(command.polling);
  text += "\nOptions of every command:\n" + OptionLines(kSharedOptions);
  text += std::string("\nExit status:\n") +
          (command.exitStatus ? command.exitStatus : kProgramExitStatus);
  text += std::string("\nExamples:\n") + command.examples;
  return text;
}

std::string UsageHint(const Subcommand& command) {
  return UsageLine(command) + "Try '" + kProgram + " " + command.name + " --help' for more.\n";
}

const std::vector<const Subcommand*>& Subcommands() {
  // Only addresses are stored, so the rows can be defined in other files whatever the order of
  // initialization.
  static const std::vector<const Subcommand*> all = {&kTagsSubcommand, &kConfigureSubcommand,
                                                     &kRunSubcommand,  &kReadSubcommand,
                                                     &kScanSubcommand, &kServeSubcommand};
  return all;
}

const Subcommand* FindSubcommand(const std::string& name) {
  for (const Subcommand* command : Subcommands())
    if (name == command->name) return command;
  return nullptr;
}

std::string DefaultDriverPath() {
  // The help of --driver spells this default out by hand and has to follow a change here.
  return "./" + kv::LibraryFileName("Korvadine.dll");
}

}  // namespace kvhost
