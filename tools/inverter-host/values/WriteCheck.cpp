// The writable items' values, one row per item, and the check of a write against them.
#include "values/WriteCheck.h"

#include <cmath>

#include "values/Failure.h"
#include "values/NumberText.h"
#include "values/Printf.h"
#include "values/TagFormat.h"

namespace kvhost {
namespace {

struct Named {
  const char* name;
  int value;
};

constexpr Named kModes[] = {{"0", 0},        {"1", 1},        {"2", 2},  {"link", 0},
                            {"computer", 0}, {"external", 1}, {"pu", 2}, {"computer-link", 0}};
constexpr Named kRuns[] = {{"0", 0},       {"2", 2},   {"4", 4},       {"stop", 0},
                           {"forward", 2}, {"fwd", 2}, {"reverse", 4}, {"rev", 4}};
constexpr Named kSwitches[] = {{"0", 0}, {"1", 1}, {"off", 0}, {"on", 1}};

// A writable item: its values by name, or a scaled number inside the data field.
struct WriteRule {
  const char* item;
  const Named* names;
  size_t nameCount;
  const char* range;    // as a refusal says it
  const char* listing;  // as the tag listing's range column says it
  double divisor;       // for a scaled number: raw = value * divisor
  double most;          // the largest raw value the data field holds
};

template <size_t N>
constexpr WriteRule ByName(const char* item, const Named (&names)[N], const char* range,
                           const char* listing) {
  return WriteRule{item, names, N, range, listing, 0, 0};
}

constexpr WriteRule kWriteRules[] = {
    // Four hexadecimal data digits of 0.01 Hz.
    {"FRE_SET", nullptr, 0, "0 to 655.35 Hz", "0..655.35Hz", 100, 0xFFFF},
    ByName("MODE", kModes, "0 computer link (link), 1 external, 2 PU", "0,1,2"),
    ByName("POWER", kRuns, "0 stop, 2 forward, 4 reverse", "0,2,4"),
    ByName("ENCOMMLINK", kSwitches, "0 off, 1 on", "0,1"),
    ByName("ENDEVICELINK", kSwitches, "0 off, 1 on", "0,1"),
};

constexpr const char* kReadOnly[] = {"FRE_OUTPUT", "CUR_OUTPUT", "VOL_OUTPUT", "ALM",
                                     "STS",        "COMMLINK",   "DEVICELINK"};

std::string Lower(const std::string& text) {
  std::string lower;
  for (const char c : text) lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return lower;
}

const WriteRule* FindRule(const std::string& item) {
  for (const WriteRule& rule : kWriteRules)
    if (item == rule.item) return &rule;
  return nullptr;
}

std::string Refusal(const WriteRule& rule, const std::string& value) {
  return std::string(rule.item) + " takes " + rule.range + ", not '" + value + "'";
}

}  // namespace

std::string WriteValue(const std::string& address, const std::string& value) {
  const std::string item = ItemOf(address);
  for (const char* readOnly : kReadOnly)
    if (item == readOnly) throw UsageError(item + " is read only");
  const WriteRule* rule = FindRule(item);
  if (!rule) return RawValue(address, value);
  if (rule->names) {
    const std::string lower = Lower(value);
    for (size_t i = 0; i < rule->nameCount; ++i)
      if (lower == rule->names[i].name) return std::to_string(rule->names[i].value);
    throw UsageError(Refusal(*rule, value));
  }
  const std::optional<double> number = ReadFinite(value);
  const std::optional<int64_t> raw =
      number ? RoundedIn(*number * rule->divisor, 0, static_cast<int64_t>(rule->most))
             : std::nullopt;
  if (!raw) throw UsageError(Refusal(*rule, value));
  return std::to_string(*raw);
}

std::string WriteRange(const std::string& item) {
  const WriteRule* rule = FindRule(item);
  return rule ? rule->listing : "";
}

}  // namespace kvhost
