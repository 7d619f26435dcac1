// The control block of the stand-in kernel and its record of calls.
#include "support/standin-kernel/Control.h"

namespace kv::standin {

KernelControl& Control() {
  static KernelControl control;
  return control;
}

const KernelScript& Script() {
  return Control().script;
}

void RecordCall(const CallEntry& entry) {
  KernelRecord& record = Control().record;
  const int32_t index = record.callCount.fetch_add(1);
  if (index < kCallCapacity) record.calls[index] = entry;
}

}  // namespace kv::standin
