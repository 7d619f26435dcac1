// What becomes of a write that was not acknowledged: a refusal of the inverter (NAK A, B or C)
// ends it; any other failure keeps it queued until it expires.
#pragma once

#include <string>

#include "hostlibs/kernel/Transaction.h"

namespace kv::kernel {

// The meaning of a refusal code and what mends it; empty for codes that do not end a write
// (transmission errors, which a repeat may mend).
std::string RefusalMeaning(char nakCode);

// Whether the write is over after `outcome`: acknowledged, or refused for good.
bool EndsWrite(const Outcome& outcome);

// "expired: not sent within 5 s".
std::string ExpiryText(int64_t expiryMs);

}  // namespace kv::kernel
