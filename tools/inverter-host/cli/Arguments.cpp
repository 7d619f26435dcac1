// The command line of a subcommand, parsed by its option table.
#include "cli/Arguments.h"

#include <charconv>
#include <stdexcept>

#include "cli/Commands.h"
#include "values/Failure.h"
#include "values/NumberText.h"

namespace kvhost {

// Turns the words of a command line into flags, option values and operands, all in the
// constructor, and answers questions about them afterwards. The tables are searched in the order
// given here: the subcommand's own, the polling one, the shared one. Each query by name goes
// through Known first, so a misspelt option in a command's code throws std::logic_error rather
// than passing for one not given.
Arguments::Arguments(const std::vector<std::string>& args, const Subcommand& command)
    : Arguments(args, {command.options, command.polling, kSharedOptions}) {}

Arguments::Arguments(const std::vector<std::string>& args, std::vector<OptionTable> tables)
    : tables_(std::move(tables)) {
  for (size_t i = 0; i < args.size(); ++i) {
    std::string name = args[i];
    if (name.size() < 2 || name.compare(0, 2, "--") != 0 || name == "--") {
      operands_.push_back(name);
      continue;
    }
    std::string value;
    bool hasValue = false;
    // Only the first '=' splits: "--port=COM1=/dev/ttyUSB0" becomes --port with the value
    // "COM1=/dev/ttyUSB0".
    if (const size_t equals = name.find('='); equals != std::string::npos) {
      value = name.substr(equals + 1);
      name.resize(equals);
      hasValue = true;
    }
    const Option* option = Find(name);
    if (!option) throw UsageError("unknown option " + name);
    if (!option->argument) {
      if (hasValue) throw UsageError(name + " takes no value");
      flags_.insert(name);
      continue;
    }
    if (!hasValue) {
      if (i + 1 >= args.size())
        throw UsageError(name + " needs a value (" + name + " " + option->argument + ")");
      // The next word is taken as it is, even if it starts with "--", and the increment keeps the
      // loop from reading it again.
      value = args[++i];
    }
    if (values_.count(name) && !option->repeated) throw UsageError(name + " given more than once");
    values_.emplace(name, value);
  }
}

const Option* Arguments::Find(const std::string& name) const {
  for (const OptionTable& table : tables_)
    for (const Option& option : table)
      if (name == option.name) return &option;
  return nullptr;
}

const Option& Arguments::Known(const std::string& name) const {
  const Option* option = Find(name);
  if (!option) throw std::logic_error("option " + name + " is not in the command's table");
  return *option;
}

bool Arguments::Has(const std::string& option) const {
  Known(option);
  return flags_.count(option) || values_.count(option);
}

std::string Arguments::Value(const std::string& option, const std::string& fallback) const {
  Known(option);
  const auto found = values_.find(option);
  return found == values_.end() ? fallback : found->second;
}

std::vector<std::string> Arguments::Values(const std::string& option) const {
  Known(option);
  std::vector<std::string> result;
  // Equal keys of a multimap stay in the order they were inserted, so the values come back in
  // command-line order.
  const auto [first, last] = values_.equal_range(option);
  for (auto it = first; it != last; ++it) result.push_back(it->second);
  return result;
}

long Arguments::Number(const std::string& option, long fallback, long min, long max) const {
  // The fallback is returned unchecked and may lie outside min to max.
  if (!Has(option)) return fallback;
  return static_cast<long>(WholeIn(Value(option), min, max, option));
}

}  // namespace kvhost
