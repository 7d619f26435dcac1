/*
 * Sorts the words of a command line into operands, flags and option values in one pass of the
 * constructor, against the option names the caller allows. The other methods only look up what was
 * kept. Unknown, incomplete or wrongly repeated options therefore fail at construction, but a
 * number is checked only when Number asks for it.
 */
#include "Arguments.h"

#include "Failure.h"
#include "NumberText.h"

namespace kvhost {

Arguments::Arguments(const std::vector<std::string>& args, const std::set<std::string>& valued,
                     const std::set<std::string>& flags, const std::set<std::string>& repeated) {
  for (size_t i = 0; i < args.size(); ++i) {
    std::string name = args[i];
    // Words such as "-x" and a bare "--" are operands too; "--" does not end the options.
    if (name.size() < 2 || name.compare(0, 2, "--") != 0 || name == "--") {
      operands_.push_back(name);
      continue;
    }
    std::string value;
    bool hasValue = false;
    // Only the first "=" splits, so "--name=a=b" has the value "a=b".
    if (const size_t equals = name.find('='); equals != std::string::npos) {
      value = name.substr(equals + 1);
      name.resize(equals);
      hasValue = true;
    }
    if (flags.count(name)) {
      if (hasValue) throw UsageError(name + " takes no value");
      flags_.insert(name);
    } else if (valued.count(name)) {
      if (!hasValue) {
        if (i + 1 >= args.size()) throw UsageError(name + " needs a value");
        // The next word is the value whatever it looks like, and advancing i keeps the loop from
        // reading it again.
        value = args[++i];
      }
      if (values_.count(name) && !repeated.count(name))
        throw UsageError(name + " given more than once");
      // Equal keys keep their order of insertion, so Values answers in command line order.
      values_.emplace(name, value);
    } else {
      throw UsageError("unknown option " + name);
    }
  }
}

bool Arguments::Has(const std::string& option) const {
  return flags_.count(option) || values_.count(option);
}

std::string Arguments::Value(const std::string& option, const std::string& fallback) const {
  const auto found = values_.find(option);
  return found == values_.end() ? fallback : found->second;
}

std::vector<std::string> Arguments::Values(const std::string& option) const {
  std::vector<std::string> result;
  const auto [first, last] = values_.equal_range(option);
  for (auto it = first; it != last; ++it) result.push_back(it->second);
  return result;
}

long Arguments::Number(const std::string& option, long fallback, long min, long max) const {
  // The fallback is returned as it is, without a check against min and max.
  if (!Has(option)) return fallback;
  return static_cast<long>(WholeIn(Value(option), min, max, option));
}

}  // namespace kvhost
