// The alarm codes these inverters keep in their alarm history, with their names.
#pragma once

#include <string>

namespace kvhost {

// "E.OC1 (overcurrent during acceleration)" for 0x10; "no alarm" for 0; "alarm 0xNN" for a
// code the table does not hold.
std::string AlarmText(int code);

}  // namespace kvhost
