// The command line of one subcommand, parsed by its option table: options with values, flags
// and operands.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "cli/Options.h"

namespace kvhost {

struct Subcommand;

class Arguments {
 public:
  // Takes the subcommand's own options and the shared ones ("--driver PATH" or
  // "--driver=PATH"). Throws UsageError on an unknown option, a missing or unexpected value,
  // or an option given twice that is not repeated.
  Arguments(const std::vector<std::string>& args, const Subcommand& command);
  Arguments(const std::vector<std::string>& args, std::vector<OptionTable> tables);

  // Asking for an option outside the tables is a fault of the program (std::logic_error).
  bool Has(const std::string& option) const;
  std::string Value(const std::string& option, const std::string& fallback = "") const;
  std::vector<std::string> Values(const std::string& option) const;
  // A whole number from `min` to `max`; throws UsageError naming the range otherwise.
  long Number(const std::string& option, long fallback, long min, long max = INT32_MAX) const;
  const std::vector<std::string>& Operands() const { return operands_; }

 private:
  const Option* Find(const std::string& name) const;
  const Option& Known(const std::string& name) const;

  std::vector<OptionTable> tables_;
  std::multimap<std::string, std::string> values_;
  std::set<std::string> flags_;
  std::vector<std::string> operands_;
};

}  // namespace kvhost
