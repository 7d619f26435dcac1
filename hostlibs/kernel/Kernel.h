// The kernel's entry object: one driver object per CreateDriver, working or scripted.
#pragma once

#include <atomic>

#include "host/Kernel.h"

namespace kv::kernel {

class Kernel final : public IKernel {
 public:
  Kernel();
  ~Kernel();

  HResult KV_CALL QueryInterface(const Guid& iid, void** object) override;
  int32_t KV_CALL AddRef() override;
  int32_t KV_CALL Release() override;
  int32_t KV_CALL CreateDriver(IDrEvent* event, IDriver** driver) override;

 private:
  std::atomic<int32_t> refs_{1};
};

}  // namespace kv::kernel
