/*
 * Hands out driver objects as the script directs and keeps a tally of its own use. Creation,
 * deletion, reference changes and CreateDriver calls are counted in the record that Control()
 * gives. The object starts with one reference, and the Release that reaches zero deletes it.
 */
#include "hostlibs/kernel/StandinKernel.h"

#include <new>

#include "hostlibs/kernel/Control.h"
#include "hostlibs/kernel/StandinDriver.h"

namespace kv::standin {

StandinKernel::StandinKernel() {
  ++Control().record.kernelsMade;
}

StandinKernel::~StandinKernel() {
  ++Control().record.kernelsDeleted;
  RecordCall({kCallKernelDeleted, 0, 0, 0, 0, nullptr, -1});
}

HResult KV_CALL StandinKernel::QueryInterface(const Guid& iid, void** object) {
  if (!object) return kNoInterface;
  const bool known = iid == kIKernelId || iid == kIUnknownId;
  *object = known ? this : nullptr;
  if (!known) return kNoInterface;
  AddRef();
  return 0;
}

int32_t KV_CALL StandinKernel::AddRef() {
  ++Control().record.kernelAddRefs;
  return ++refs_;
}

int32_t KV_CALL StandinKernel::Release() {
  ++Control().record.kernelReleases;
  const int32_t left = --refs_;
  if (left == 0) delete this;
  return left;
}

int32_t KV_CALL StandinKernel::CreateDriver(IDrEvent* event, IDriver** driver) {
  const KernelScript& script = Script();
  ++Control().record.createDriverCalls;
  RecordCall({kCallCreateDriver, 0, 0, 0, 0, event, -1});
  if (!driver) return 1;
  *driver = nullptr;
  // Status and pointer are scripted separately: a status of 0 can come with a null driver, and a
  // failure with a real one.
  if (script.storesNoDriver) return script.createDriverStatus;
  if (script.createDriverStatus != 0 && !script.storesDriverOnFailure)
    return script.createDriverStatus;
  *driver = new (std::nothrow) StandinDriver(event);
  // Failed allocation returns 1 whatever status the script holds.
  if (!*driver) return 1;
  return script.createDriverStatus;
}

}  // namespace kv::standin
