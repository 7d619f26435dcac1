// The stand-in kernel library: GetKernel gives a kernel object that makes scripted driver
// objects, and StandinKernelControl gives tests the script and the record.
#include <new>

#include "host/Kernel.h"
#include "hostlibs/kernel/RefCounted.h"
#include "support/standin-kernel/Control.h"
#include "support/standin-kernel/ScriptedDriver.h"

namespace kv::standin {
namespace {

class StandinKernel final : public kernel::RefCounted<IKernel, &kIKernelId> {
 public:
  StandinKernel() { ++Control().record.kernelsMade; }
  ~StandinKernel() override {
    ++Control().record.kernelsDeleted;
    RecordCall({kCallKernelDeleted, 0, 0, 0, 0, nullptr, -1});
  }

  // Counted in the record, then as every kernel object counts.
  int32_t KV_CALL AddRef() override {
    ++Control().record.kernelAddRefs;
    return RefCounted::AddRef();
  }
  int32_t KV_CALL Release() override {
    ++Control().record.kernelReleases;
    return RefCounted::Release();
  }

  int32_t KV_CALL CreateDriver(IDrEvent* event, IDriver** driver) override {
    ++Control().record.createDriverCalls;
    RecordCall({kCallCreateDriver, 0, 0, 0, 0, event, -1});
    if (!driver) return 1;
    *driver = nullptr;
    const KernelScript& script = Script();
    if (script.storesNoDriver) return script.createDriverStatus;
    if (script.createDriverStatus != 0 && !script.storesDriverOnFailure)
      return script.createDriverStatus;
    *driver = new (std::nothrow) ScriptedDriver(event);
    if (!*driver) return 1;
    return script.createDriverStatus;
  }
};

}  // namespace
}  // namespace kv::standin

extern "C" {

KV_EXPORT uint8_t KV_CALL GetKernel(kv::IKernel** kernel) {
  using namespace kv::standin;
  ++Control().record.getKernelCalls;
  RecordCall({kCallGetKernel, 0, 0, 0, 0, kernel, -1});
  if (!kernel) return 1;
  *kernel = Script().givesKernel ? new (std::nothrow) StandinKernel : nullptr;
  return Script().getKernelStatus;
}

KV_EXPORT kv::standin::KernelControl* KV_CALL StandinKernelControl() {
  return &kv::standin::Control();
}

}  // extern "C"
