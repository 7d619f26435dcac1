// The stand-in kernel's entry object: it makes one driver object per CreateDriver.
#pragma once

#include <atomic>

#include "host/Kernel.h"

namespace kv::standin {

class StandinKernel final : public IKernel {
 public:
  StandinKernel();
  ~StandinKernel();

  HResult KV_CALL QueryInterface(const Guid& iid, void** object) override;
  int32_t KV_CALL AddRef() override;
  int32_t KV_CALL Release() override;
  int32_t KV_CALL CreateDriver(IDrEvent* event, IDriver** driver) override;

 private:
  std::atomic<int32_t> refs_{1};
};

}  // namespace kv::standin
