// Why a tag address fails, as the driver checks it: the item, the device entry and the
// sub-address against the item's range. For the refusal the driver gives without a reason.
#pragma once

#include <string>

#include "libraries/DriverLibrary.h"

namespace kvhost {

// The fault of `address` against the inverters configured in `block` ("STS takes sub-address
// 0 to 7, not 8"); empty when the host program finds none.
std::string AddressProblem(const std::string& address, const Block& block);

}  // namespace kvhost
