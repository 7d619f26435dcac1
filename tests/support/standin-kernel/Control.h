// The stand-in kernel's control block, through which tests script it, and the recording of
// calls.
#pragma once

#include "support/standin-kernel/KernelScript.h"

namespace kv::standin {

KernelControl& Control();
const KernelScript& Script();
void RecordCall(const CallEntry& entry);

}  // namespace kv::standin
