// The DCB fields a serial line's settings give: the speed and character frame, binary mode, no
// flow control, DTR on, RTS on or toggled around each request for an RS-485 transmitter.
#pragma once

#include <windows.h>

#include "line/SerialSettings.h"

namespace kv {

// Sets the fields of `mode` (as read from the device) that the line owns. rs485 "kernel" and
// "rts" both toggle RTS (RTS_CONTROL_TOGGLE), which has no delays. Throws kv::Error naming data
// bits, stop bits or an RS-485 delay that a serial line cannot take.
void FillDcb(const SerialSettings& settings, DCB& mode);

}  // namespace kv
