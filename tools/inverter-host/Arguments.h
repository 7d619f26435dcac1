// The command line of one subcommand: options with values, flags and operands.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace kvhost {

class Arguments {
 public:
  // `valued` options take a value ("--driver PATH" or "--driver=PATH"), `flags` none; options
  // listed in `repeated` may come more than once. Throws UsageError on anything else.
  Arguments(const std::vector<std::string>& args, const std::set<std::string>& valued,
            const std::set<std::string>& flags, const std::set<std::string>& repeated = {});

  bool Has(const std::string& option) const;
  std::string Value(const std::string& option, const std::string& fallback = "") const;
  std::vector<std::string> Values(const std::string& option) const;
  // A whole number from `min` to `max`; throws UsageError naming the range otherwise.
  long Number(const std::string& option, long fallback, long min, long max = INT32_MAX) const;
  const std::vector<std::string>& Operands() const { return operands_; }

 private:
  std::multimap<std::string, std::string> values_;
  std::set<std::string> flags_;
  std::vector<std::string> operands_;
};

}  // namespace kvhost
