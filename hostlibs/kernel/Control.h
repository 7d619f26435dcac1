// The control block through which tests script the kernel, and the recording of calls. Once a
// test has taken the block, or when the environment sets KV_SCRIPTED_KERNEL=1, the kernel
// answers from its script for as long as it stays loaded.
#pragma once

#include "hostlibs/kernel/KernelScript.h"

namespace kv::standin {

KernelControl& Control();
const KernelScript& Script();
void RecordCall(const CallEntry& entry);

// Whether a test has taken the control block.
bool Scripted();
KernelControl* TakeControl();

}  // namespace kv::standin
