#include "hostlibs/kernel/Kernel.h"

#include <new>

#include "hostlibs/kernel/Control.h"
#include "hostlibs/kernel/Driver.h"
#include "hostlibs/kernel/ScriptedDriver.h"

namespace kv::kernel {

using namespace standin;

Kernel::Kernel() {
  ++Control().record.kernelsMade;
}

Kernel::~Kernel() {
  ++Control().record.kernelsDeleted;
  RecordCall({kCallKernelDeleted, 0, 0, 0, 0, nullptr, -1});
}

int32_t KV_CALL Kernel::AddRef() {
  ++Control().record.kernelAddRefs;
  return RefCounted::AddRef();
}

int32_t KV_CALL Kernel::Release() {
  ++Control().record.kernelReleases;
  return RefCounted::Release();
}

int32_t KV_CALL Kernel::CreateDriver(IDrEvent* event, IDriver** driver) {
  ++Control().record.createDriverCalls;
  RecordCall({kCallCreateDriver, 0, 0, 0, 0, event, -1});
  if (!driver) return 1;
  *driver = nullptr;
  if (!Scripted()) {
    *driver = new (std::nothrow) Driver(event);
    return *driver ? 0 : 1;
  }
  const KernelScript& script = Script();
  if (script.storesNoDriver) return script.createDriverStatus;
  if (script.createDriverStatus != 0 && !script.storesDriverOnFailure)
    return script.createDriverStatus;
  *driver = new (std::nothrow) ScriptedDriver(event);
  if (!*driver) return 1;
  return script.createDriverStatus;
}

}  // namespace kv::kernel
