// The kernel library's entry for the driver: GetKernel.
#include <new>

#include "host/Kernel.h"
#include "hostlibs/kernel/Kernel.h"

extern "C" {

KV_EXPORT uint8_t KV_CALL GetKernel(kv::IKernel** kernel) {
  if (!kernel) return 1;
  *kernel = new (std::nothrow) kv::kernel::Kernel;
  return *kernel ? 0 : 1;
}

}  // extern "C"
