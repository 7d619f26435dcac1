// What the kernel's driver objects, working and scripted, share: one reference count, the
// identifier look-up, and the reserved slots they leave empty.
#pragma once

#include "host/Kernel.h"
#include "hostlibs/kernel/RefCounted.h"

namespace kv::kernel {

class DriverObject : public RefCounted<IDriver, &kIDriverId> {
 public:
  void KV_CALL Reserved5() final {}
  void KV_CALL Reserved11() final {}
  void KV_CALL Reserved12() final {}
  void KV_CALL Reserved13() final {}
};

}  // namespace kv::kernel
