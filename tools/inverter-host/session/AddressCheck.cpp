// The address check as the driver makes it, item by item, with the reason of each failure.
#include "session/AddressCheck.h"

#include <cstring>
#include <optional>

#include "base/CountedText.h"
#include "base/Define.h"

namespace kvhost {
namespace {

// The items and the sub-addresses each takes (one level).
struct ItemRange {
  const char* item;
  // Highest sub-address taken, inclusive; 0 leaves 0 as the one choice.
  int most;
  const char* meaning;  // of the sub-address
};

constexpr ItemRange kItemRanges[] = {
    {"MODE", 0, "always 0"},       {"FRE_OUTPUT", 0, "always 0"}, {"CUR_OUTPUT", 0, "always 0"},
    {"VOL_OUTPUT", 0, "always 0"}, {"FRE_SET", 0, "always 0"},    {"ALM", 1, "1 the latest alarm"},
    {"POWER", 0, "always 0"},      {"STS", 7, "the status bit"},
};

constexpr const char* kItemList =
    "MODE, FRE_OUTPUT, CUR_OUTPUT, VOL_OUTPUT, FRE_SET, ALM, POWER, STS, or the link tags "
    "COMMLINK, ENCOMMLINK, DEVICELINKn:, ENDEVICELINKn:";

// Changes a to z alone and passes other bytes through, whatever the locale. The messages further
// on quote parts of this upper-case text, not of the address as typed.
std::string Upper(const std::string& text) {
  std::string upper;
  for (const char c : text) upper += static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  return upper;
}

// A whole decimal number, strictly.
std::optional<long> Whole(const std::string& text) {
  // Nine digits at most keep the value under 2^31 (999999999), so stol cannot overflow even where
  // long has 32 bits. Signs, blanks and an empty text are refused too.
  if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos)
    return std::nullopt;
  return std::stol(text);
}

kv::TPDB Parameters(const Block& block) {
  kv::TPDB parameters{};
  // Copies no more than either side holds. A short block leaves the remaining fields zero, and a
  // zero TypeIndex counts as no inverter.
  std::memcpy(&parameters, block.data(), std::min(block.size(), sizeof parameters));
  return parameters;
}

std::string Configured(const kv::TPDB& parameters) {
  std::string list;
  for (int i = 0; i < kv::kDeviceCount; ++i)
    if (parameters.Devices[i].TypeIndex != 0)
      list += (list.empty() ? "" : ", ") + std::to_string(i);
  return list.empty() ? "none is configured" : "configured: " + list;
}

std::string EntryProblem(const std::string& text, const kv::TPDB& parameters) {
  const std::optional<long> entry = Whole(text);
  // The range has to be tested first, as the entry indexes Devices next.
  if (!entry || *entry > 255) return "device entry '" + text + "' is not a number from 0 to 255";
  if (parameters.Devices[*entry].TypeIndex == 0)
    return "no inverter at device entry " + text + " (" + Configured(parameters) + ")";
  return {};
}

bool AnyDevice(const kv::TPDB& parameters) {
  for (const kv::TDeviceEntry& entry : parameters.Devices)
    if (entry.TypeIndex != 0) return true;
  return false;
}

std::string LinkProblem(const std::string& upper, const kv::TPDB& parameters) {
  // These two name no device entry, so there is nothing in the parameters to hold them against.
  if (upper == "COMMLINK" || upper == "ENCOMMLINK") return {};
  const std::string item = upper.rfind("EN", 0) == 0 ? "ENDEVICELINK" : "DEVICELINK";
  const std::string rest = upper.substr(item.size());
  if (rest.empty() || rest.back() != ':')
    return item + " takes a device entry and ':', e.g. " + item + "1:";
  // The colon is cut off before the check: ENDEVICELINK12: leaves "12:", and entry 12 is looked
  // up.
  return EntryProblem(rest.substr(0, rest.size() - 1), parameters);
}

// Matches by prefix, since the device entry or the sub-address follows the item with nothing in
// between. The longest item wins, which matters once one item's name begins with another's. Null
// when none fits.
const ItemRange* MatchItem(const std::string& upper) {
  const ItemRange* best = nullptr;
  for (const ItemRange& range : kItemRanges)
    if (upper.rfind(range.item, 0) == 0 &&
        (!best || std::strlen(range.item) > std::strlen(best->item)))
      best = &range;
  return best;
}

std::string LevelProblem(const ItemRange& range, const std::string& levels) {
  const std::string item = range.item;
  const std::string span = range.most ? "0 to " + std::to_string(range.most) : "0";
  const std::string takes = item + " takes sub-address " + span + " (" + range.meaning + ")";
  if (levels.empty()) return item + " needs a sub-address, " + span + " (" + range.meaning + ")";
  // Tested before Whole, which would refuse the dot as well, so that "1.0" gets a reason of its
  // own.
  if (levels.find('.') != std::string::npos)
    return takes + ", one level only, not '" + levels + "'";
  const std::optional<long> level = Whole(levels);
  if (!level || *level > range.most) return takes + ", not '" + levels + "'";
  return {};
}

}  // namespace

std::string AddressProblem(const std::string& address, const Block& block) {
  const kv::TPDB parameters = Parameters(block);
  const std::string upper = Upper(address);
  if (upper.find("LINK") != std::string::npos &&
      (upper.rfind("COMMLINK", 0) == 0 || upper.rfind("ENCOMMLINK", 0) == 0 ||
       upper.rfind("DEVICELINK", 0) == 0 || upper.rfind("ENDEVICELINK", 0) == 0))
    return LinkProblem(upper, parameters);
  const ItemRange* range = MatchItem(upper);
  if (!range) return "no item of that name (" + std::string(kItemList) + ")";
  // For MODE1:0 this leaves "1:0", which splits at the colon into device entry 1 and sub-address
  // 0. STS3 leaves "3", a sub-address without an entry.
  const std::string rest = upper.substr(std::strlen(range->item));
  const size_t colon = rest.find(':');
  std::string levels = rest;
  // A colon in first place does not separate anything: MODE:0 keeps ":0" as its sub-address text,
  // which LevelProblem refuses. Without an entry, one configured inverter anywhere is enough.
  if (colon != std::string::npos && colon > 0) {
    if (std::string problem = EntryProblem(rest.substr(0, colon), parameters); !problem.empty())
      return problem;
    levels = rest.substr(colon + 1);
  } else if (!AnyDevice(parameters)) {
    return "no inverter is configured for it to go to";
  }
  return LevelProblem(*range, levels);
}

}  // namespace kvhost
