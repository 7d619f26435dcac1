// The stand-in kernel library's entries: the kernel's own GetKernel and the tests' control.
#include <new>

#include "host/Kernel.h"
#include "hostlibs/kernel/Control.h"
#include "hostlibs/kernel/StandinKernel.h"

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
