// The one control block of the loaded stand-in kernel, and the recording of calls.
#pragma once

#include "hostlibs/kernel/KernelScript.h"

namespace kv::standin {

KernelControl& Control();
const KernelScript& Script();
void RecordCall(const CallEntry& entry);

}  // namespace kv::standin
