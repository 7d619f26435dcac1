// Which writes the gateway's services may pass on: none unless named.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kvhost {

class WritePermissions {
 public:
  WritePermissions() = default;  // nothing allowed
  // A comma-separated list of "all", an inverter entry ("2"), a holding register's name
  // ("set_frequency", "run", "operation_mode") or both ("2:run"). Throws UsageError naming
  // the item it cannot read.
  explicit WritePermissions(const std::string& list);

  bool Allowed(int32_t entry, const std::string& key) const;
  bool Any() const { return !rules_.empty(); }
  std::string Text() const;  // for the log

 private:
  struct Rule {
    int32_t entry;    // -1: every inverter
    std::string key;  // empty: every holding register
  };
  std::vector<Rule> rules_;
};

}  // namespace kvhost
