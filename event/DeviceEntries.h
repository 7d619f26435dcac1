// Reading the device entries of the sink's parameter block.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/CountedText.h"
#include "base/Define.h"
#include "model/BaseFunc.h"
#include "model/oemDefin.h"

namespace kv {

inline bool IsInUse(const TDeviceEntry& entry) {
  return entry.TypeIndex != 0;
}

// The entry number `index` names an entry of the block that is in use.
bool IsUsedEntry(const TPDB& block, int32_t index);

// The station numbers a device of type `type` may have; null for a type not in the list.
const TRange* StationRange(int32_t type);

// The station part of the entry's address: the text up to its first '.', in place.
std::string_view StationText(const TDeviceEntry& entry);
// The station part read by the integer reader, strictly: none when it is no number.
std::optional<int32_t> ReadStationNumber(const TDeviceEntry& entry);

// The same number into `station`; false when it is no number. Plain decimal digits, the usual
// form, are read here: the default device search reads every entry of the block. Anything else
// goes to the integer reader. (A flag and an out value rather than an optional, which the
// compiler passes through memory at a cost the search pays for every entry.)
inline bool ReadStation(const TDeviceEntry& entry, int32_t& station) {
  // Up to nine decimal digits always lie in the integer reader's range.
  constexpr size_t kPlainDigits = 9;
  int32_t value = 0;
  size_t digits = 0;
  for (const char c : CountedView(entry.Address)) {
    if (c == '.') break;
    if (c < '0' || c > '9' || digits == kPlainDigits) {
      const std::optional<int32_t> read = ReadStationNumber(entry);
      station = read.value_or(-1);
      return read.has_value();
    }
    value = value * 10 + (c - '0');
    ++digits;
  }
  station = value;
  return digits > 0;
}

}  // namespace kv
