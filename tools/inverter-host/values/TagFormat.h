// A tag's value, quality, age and write state as a person reads them: units for frequency,
// current and voltage, the mode and the status bits by name.
#pragma once

#include <cstdint>
#include <string>

#include "host/KernelTable.h"

namespace kvhost {

// The item an address names ("FRE_OUTPUT1:0" -> "FRE_OUTPUT"), upper case.
std::string ItemOf(const std::string& address);
// The sub-address of an address ("STS1:3" -> 3, "ALM1" -> 1); -1 when none.
int SubAddressOf(const std::string& address);

std::string FormatValue(const std::string& address, double value);
// The value as a plain number in the unit shown ("0.60" for 60 of FRE_OUTPUT), for files;
// alarm codes in hex ("0x10").
std::string PlainValue(const std::string& address, double value);
// "Hz", "A", "V"; empty for items without a unit.
std::string UnitOf(const std::string& address);
// Items a tag only writes: nothing is read from them.
bool IsWriteOnly(const std::string& address);
std::string FormatQuality(int32_t quality);
// Seconds since `timeStamp` (ms since 1970), "-" when there is none.
std::string FormatAge(int64_t timeStamp, int64_t now);
std::string FormatWrite(const KvTagRecord& tag);

// The value text the kernel takes for `value` given in the unit shown (Hz for FRE_SET).
// Empty when `value` is not a number.
std::string RawValue(const std::string& address, const std::string& value);

int64_t NowMs();
// "2026-12-23T21:57:05.123Z": `ms` since 1970, in UTC.
std::string FormatTime(int64_t ms);

}  // namespace kvhost
