// The kernel's entry object: one driver object per CreateDriver, working or scripted.
#pragma once

#include "host/Kernel.h"
#include "hostlibs/kernel/RefCounted.h"

namespace kv::kernel {

class Kernel final : public RefCounted<IKernel, &kIKernelId> {
 public:
  Kernel();
  ~Kernel() override;

  // Counted in the record, then as every kernel object counts.
  int32_t KV_CALL AddRef() override;
  int32_t KV_CALL Release() override;

  int32_t KV_CALL CreateDriver(IDrEvent* event, IDriver** driver) override;
};

}  // namespace kv::kernel
