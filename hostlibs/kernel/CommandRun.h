// A host command as a transaction: its frames, retries and time-out, its replies judged by the
// driver's event sink.
#pragma once

#include "host/DrEvent.h"
#include "hostlibs/kernel/HostCommand.h"
#include "hostlibs/kernel/Transaction.h"

namespace kv::kernel {

// The reply time-out a command gets when the driver gave it none.
inline constexpr int32_t kFallbackTimeoutMs = 500;

Outcome RunCommand(Line& line, LineClock& clock, IDrEvent& sink, HostCommand& command,
                   const AttemptSeen& seen);

}  // namespace kv::kernel
