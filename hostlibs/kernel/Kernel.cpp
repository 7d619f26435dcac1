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

HResult KV_CALL Kernel::QueryInterface(const Guid& iid, void** object) {
  if (!object) return kNoInterface;
  const bool known = iid == kIKernelId || iid == kIUnknownId;
  *object = known ? this : nullptr;
  if (!known) return kNoInterface;
  AddRef();
  return 0;
}

int32_t KV_CALL Kernel::AddRef() {
  ++Control().record.kernelAddRefs;
  return ++refs_;
}

int32_t KV_CALL Kernel::Release() {
  ++Control().record.kernelReleases;
  const int32_t left = --refs_;
  if (left == 0) delete this;
  return left;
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
