// inverter-host: a SCADA host for the Korvadine driver.
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "Commands.h"
#include "Failure.h"

namespace {

// Picks a subcommand by the first argument and turns its outcome into the exit code. Help is
// answered before the command runs; otherwise the remaining arguments go to the function Find
// returned, and its result is passed on as is. A UsageError prints the usage and gives 2, another
// std::exception gives 1.
constexpr const char* kName = "inverter-host";

using Command = int (*)(const kvhost::Args&);

Command Find(const std::string& name) {
  if (name == "tags") return kvhost::TagsCommand;
  if (name == "configure") return kvhost::ConfigureCommand;
  if (name == "run") return kvhost::RunCommand;
  if (name == "serve") return kvhost::ServeCommand;
  return nullptr;
}

// Looks at every argument, wherever it stands: 'run line1 -h' prints the help for run and starts
// nothing.
bool WantsHelp(const kvhost::Args& args) {
  for (const std::string& arg : args)
    if (arg == "--help" || arg == "-h") return true;
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> all(argv + 1, argv + argc);
  if (all.empty() || all[0] == "help" || all[0] == "--help" || all[0] == "-h") {
    // Help that was asked for goes to stdout with 0; a bare call gets the usage on stderr with 2.
    std::fputs(kvhost::UsageText(all.size() > 1 ? all[1] : ""), all.empty() ? stderr : stdout);
    return all.empty() ? 2 : 0;
  }
  const Command command = Find(all[0]);
  if (!command) {
    std::fprintf(stderr, "%s: %s: unknown command (try %s help)\n", kName, all[0].c_str(), kName);
    return 2;
  }
  const kvhost::Args args(all.begin() + 1, all.end());
  if (WantsHelp(args)) {
    std::fputs(kvhost::UsageText(all[0]), stdout);
    return 0;
  }
  try {
    return command(args);
  } catch (const kvhost::UsageError& e) {
    std::fprintf(stderr, "%s: %s: %s\n\n%s", kName, all[0].c_str(), e.what(),
                 kvhost::UsageText(all[0]));
    return 2;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: %s\n", kName, e.what());
    return 1;
  }
}
