#include "hostlibs/kernel/Control.h"

#include <atomic>

#include "platform/Environment.h"

namespace kv::standin {
namespace {

// The unit tests of the driver set KV_SCRIPTED_KERNEL=1 for their whole run.
std::atomic<bool> scripted{EnvironmentValue("KV_SCRIPTED_KERNEL").value_or("") == "1"};

}  // namespace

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

bool Scripted() {
  return scripted.load();
}

KernelControl* TakeControl() {
  scripted.store(true);
  return &Control();
}

}  // namespace kv::standin
