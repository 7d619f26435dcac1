// The kernel library's entries: GetKernel for the driver, and the control block for tests
// that script the kernel.
#include <new>

#include "host/Kernel.h"
#include "hostlibs/kernel/Control.h"
#include "hostlibs/kernel/Kernel.h"

extern "C" {

KV_EXPORT uint8_t KV_CALL GetKernel(kv::IKernel** kernel) {
  using namespace kv::standin;
  ++Control().record.getKernelCalls;
  RecordCall({kCallGetKernel, 0, 0, 0, 0, kernel, -1});
  if (!kernel) return 1;
  if (!Scripted()) {
    *kernel = new (std::nothrow) kv::kernel::Kernel;
    return *kernel ? 0 : 1;
  }
  *kernel = Script().givesKernel ? new (std::nothrow) kv::kernel::Kernel : nullptr;
  return Script().getKernelStatus;
}

KV_EXPORT kv::standin::KernelControl* KV_CALL StandinKernelControl() {
  return kv::standin::TakeControl();
}

}  // extern "C"
