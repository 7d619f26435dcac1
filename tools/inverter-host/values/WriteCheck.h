// Writes checked before they go out: each writable item's values as a person gives them (Hz,
// names), turned into the value text the kernel takes, or refused with what the item takes.
#pragma once

#include <string>

namespace kvhost {

// The kernel's value text for writing `value` to a tag at `address`. Throws UsageError with
// the item's range ("FRE_SET takes 0 to 655.35 Hz, not '-5'") for a value outside it, and
// for items that are read only.
std::string WriteValue(const std::string& address, const std::string& value);

// The values an item takes, short, for listings ("0,2,4" for POWER); empty for an item the
// host program knows no range of.
std::string WriteRange(const std::string& item);

}  // namespace kvhost
