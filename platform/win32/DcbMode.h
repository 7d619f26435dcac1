// The DCB fields a serial line's settings give: the speed and character frame, binary mode, no
// flow control, DTR and RTS on.
#pragma once

#include <windows.h>

#include "platform/SerialSettings.h"

namespace kv {

// Sets the fields of `mode` (as read from the device) that the line owns. Throws kv::Error
// naming data bits or stop bits that a serial line cannot take.
void FillDcb(const SerialSettings& settings, DCB& mode);

}  // namespace kv
