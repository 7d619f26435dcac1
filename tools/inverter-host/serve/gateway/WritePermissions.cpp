// Write permissions from their list.
#include "serve/gateway/WritePermissions.h"

#include <charconv>

#include "serve/gateway/PointTable.h"
#include "values/Failure.h"

namespace kvhost {
namespace {

bool IsEntry(const std::string& text, int32_t& entry) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), entry);
  // The whole text must be a number, so "2x" fails. The range check also turns away "-1", which
  // from_chars would accept and which a Rule takes to mean every inverter.
  return error == std::errc() && end == text.data() + text.size() && entry >= 0 && entry <= 255;
}

bool IsHoldingKey(const std::string& text) {
  const PointDef* point = FindPoint(text);
  return point && point->table == PointTableHolding;
}

std::string Keys() {
  // Built from kPoints, so the error message lists the same registers that IsHoldingKey accepts.
  std::string keys;
  for (const PointDef& point : kPoints)
    if (point.table == PointTableHolding)
      keys += (keys.empty() ? "" : ", ") + std::string(point.key);
  return keys;
}

}  // namespace

WritePermissions::WritePermissions(const std::string& list) {
  size_t start = 0;
  // With <= an empty list still makes one pass with an empty item, which is skipped. After the
  // last item start is size + 1, which ends the loop.
  while (start <= list.size()) {
    size_t comma = list.find(',', start);
    if (comma == std::string::npos) comma = list.size();
    const std::string item = list.substr(start, comma - start);
    start = comma + 1;
    // "none" adds no rule but cancels none either: "none,2" still allows inverter 2.
    if (item.empty() || item == "none") continue;
    // A rule starts out matching every inverter and register, and the branches below narrow it;
    // "all" leaves it as it is.
    Rule rule{-1, ""};
    const size_t colon = item.find(':');
    const std::string entry = colon == std::string::npos ? item : item.substr(0, colon);
    const std::string key = colon == std::string::npos ? "" : item.substr(colon + 1);
    if (item == "all") {
    } else if (colon == std::string::npos && IsHoldingKey(item)) {
      rule.key = item;
    } else if (IsEntry(entry, rule.entry) &&
               (key.empty() ? colon == std::string::npos : IsHoldingKey(key))) {
      // "2:run" gives entry 2 with key "run", and "2" gives entry 2 with an empty key. "2:" is
      // turned away, since an empty key is accepted only without a colon.
      rule.key = key;
    } else {
      throw UsageError("--allow-writes '" + item +
                       "': expected all, an inverter entry (0 to 255), a register (" + Keys() +
                       ") or ENTRY:REGISTER");
    }
    rules_.push_back(rule);
  }
}

bool WritePermissions::Allowed(int32_t entry, const std::string& key) const {
  // Rules only add permissions, so their order does not matter and the first match decides.
  for (const Rule& rule : rules_)
    if ((rule.entry < 0 || rule.entry == entry) && (rule.key.empty() || rule.key == key))
      return true;
  return false;
}

std::string WritePermissions::Text() const {
  if (rules_.empty()) return "none";
  std::string text;
  for (const Rule& rule : rules_) {
    if (!text.empty()) text.append(",");
    if (rule.entry >= 0) text.append(std::to_string(rule.entry));
    if (rule.entry >= 0 && !rule.key.empty()) text.append(":");
    text.append(rule.key);
    // A rule without entry and key would otherwise print as nothing. The text has the form the
    // constructor reads, such as "2:run,all".
    if (rule.entry < 0 && rule.key.empty()) text.append("all");
  }
  return text;
}

}  // namespace kvhost
