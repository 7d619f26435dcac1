// The kernel's entry object: one working driver object per CreateDriver.
#pragma once

#include "host/Kernel.h"
#include "hostlibs/kernel/RefCounted.h"

namespace kv::kernel {

class Kernel final : public RefCounted<IKernel, &kIKernelId> {
 public:
  int32_t KV_CALL CreateDriver(IDrEvent* event, IDriver** driver) override;
};

}  // namespace kv::kernel
