// The inverters' alarm codes by name, as their alarm-history read (ALM) returns them.
#pragma once

#include <string>

namespace kvhost {

// "0x10 E.OC1 overcurrent while accelerating"; "0x00 none"; a code outside the list in hex
// alone ("0x33").
std::string AlarmText(long code);

}  // namespace kvhost
