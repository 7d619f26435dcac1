// The kernel object makes the driver objects that poll a line.
#include "hostlibs/kernel/Kernel.h"

#include <new>

#include "hostlibs/kernel/Driver.h"

namespace kv::kernel {

int32_t KV_CALL Kernel::CreateDriver(IDrEvent* event, IDriver** driver) {
  if (!driver) return 1;
  *driver = new (std::nothrow) Driver(event);
  return *driver ? 0 : 1;
}

}  // namespace kv::kernel
