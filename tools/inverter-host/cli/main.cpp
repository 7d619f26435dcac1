// inverter-host: a SCADA host for the Korvadine driver.
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "cli/Arguments.h"
#include "cli/Commands.h"
#include "cli/ManPage.h"
#include "tools/common/TerminalText.h"
#include "values/Failure.h"

namespace {

// Picks the subcommand named by the first word and turns its outcome into the exit status. Help
// and version requests are answered before a subcommand is looked up, and a subcommand's own
// --help before its options are parsed, so it works even beside a faulty option. Only then are the
// Arguments built and run called, both within one try: a UsageError gives 2 with the usage hint,
// another std::exception gives 1.
constexpr const char* kName = "inverter-host";

bool WantsHelp(const kvhost::Args& args) {
  for (const std::string& arg : args) {
    if (arg == "--") return false;
    // -h has to be caught here, because Arguments takes a word that does not start with "--" for
    // an operand.
    if (arg == "--help" || arg == "-h") return true;
  }
  return false;
}

int Help(const std::vector<std::string>& all) {
  if (all.size() == 2 && all[1] == "--man") {
    std::fputs(kvhost::ManPage().c_str(), stdout);
    return 0;
  }
  if (all.size() == 2 && all[1] == "--completion") {
    std::fputs(kvhost::BashCompletion().c_str(), stdout);
    return 0;
  }
  if (all.size() < 2) {
    std::fputs(kvhost::ProgramUsage().c_str(), stdout);
    return 0;
  }
  const kvhost::Subcommand* command = kvhost::FindSubcommand(all[1]);
  if (!command) {
    std::fprintf(stderr, "%s: help: %s: unknown command (try %s help)\n", kName, all[1].c_str(),
                 kName);
    return 2;
  }
  std::fputs(kvhost::UsageText(*command).c_str(), stdout);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> all(argv + 1, argv + argc);
  // No command at all counts as misuse: the same text as for help, but on standard error and with
  // status 2.
  if (all.empty()) {
    std::fputs(kvhost::ProgramUsage().c_str(), stderr);
    return 2;
  }
  if (all[0] == "help" || all[0] == "--help" || all[0] == "-h") return Help(all);
  if (all[0] == "--version") {
    std::printf("%s %s\n", kName, KV_HOST_VERSION);
    return 0;
  }
  const kvhost::Subcommand* command = kvhost::FindSubcommand(all[0]);
  if (!command) {
    std::fprintf(stderr, "%s: %s: unknown command (try %s help)\n", kName,
                 kvtools::TerminalText(all[0]).c_str(), kName);
    return 2;
  }
  const kvhost::Args args(all.begin() + 1, all.end());
  if (WantsHelp(args)) {
    std::fputs(kvhost::UsageText(*command).c_str(), stdout);
    return 0;
  }
  try {
    return command->run(kvhost::Arguments(args, *command));
  } catch (const kvhost::UsageError& e) {
    std::fprintf(stderr, "%s: %s: %s\n%s", kName, command->name,
                 kvtools::TerminalText(e.what()).c_str(), kvhost::UsageHint(*command).c_str());
    return 2;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: %s\n", kName, kvtools::TerminalText(e.what()).c_str());
    return 1;
  }
}
