// The scripted driver object: each method recorded and answered from the script.
#include "support/standin-kernel/ScriptedDriver.h"

#include "base/Boundary.h"
#include "platform/OleString.h"
#include "platform/OleValues.h"
#include "support/standin-kernel/Control.h"

namespace kv::standin {

// The serial is the count after this object is added, so the first driver after a record reset
// gets 1. The reference taken on the sink is held until the destructor.
ScriptedDriver::ScriptedDriver(IDrEvent* event)
    : event_(event), serial_(++Control().record.driversMade) {
  if (event_) event_->AddRef();
}

// The sink must still answer here: its owner releases this object before freeing it.
ScriptedDriver::~ScriptedDriver() {
  // Asked before the Release below, while this object's own reference still stands. An interval of
  // 0 or more counts as a live sink; -1 means it gave none.
  const int32_t interval = SinkInterval();
  if (interval >= 0) ++Control().record.deletedWithLiveSink;
  ++Control().record.driversDeleted;
  RecordCall({kCallDriverDeleted, serial_, 0, 0, 0, event_, interval});
  if (event_) event_->Release();
}

int32_t KV_CALL ScriptedDriver::AddRef() {
  ++Control().record.driverAddRefs;
  return DriverObject::AddRef();
}

int32_t KV_CALL ScriptedDriver::Release() {
  // Counted before the base class acts, so the final release is in the record ahead of the
  // deletion it causes.
  ++Control().record.driverReleases;
  return DriverObject::Release();
}

int32_t KV_CALL ScriptedDriver::IniDriver(int32_t arg1, int32_t arg2, void* block, Bstr* text) {
  // The property is set before SinkInterval is asked, so the recorded interval is what the sink
  // gives after the change.
  if (Script().setsMinScanTime) SetMinScanTime(Script().minScanTime);
  return Answer(kIniDriver, arg1, arg2, text, block, SinkInterval());
}

int32_t KV_CALL ScriptedDriver::IniDriverEx(int32_t arg) {
  // With no text to fill, a message scripted for this method goes unused and only its status is
  // answered.
  return Answer(kIniDriverEx, arg, 0, nullptr);
}

int32_t KV_CALL ScriptedDriver::OnDataRead(int32_t arg1, int32_t arg2, Bstr* text) {
  return Answer(kOnDataRead, arg1, arg2, text);
}

int32_t KV_CALL ScriptedDriver::OnDataWrite(int32_t arg1, int32_t arg2, Bstr* text) {
  return Answer(kOnDataWrite, arg1, arg2, text);
}

int32_t KV_CALL ScriptedDriver::FreeDriver() {
  return Answer(kFreeDriver, 0, 0, nullptr);
}

int32_t KV_CALL ScriptedDriver::GetDeviceStatus(Bstr* text) {
  return Answer(kGetDeviceStatus, 0, 0, text);
}

int32_t KV_CALL ScriptedDriver::WriteLog(int32_t kind, Bstr* text) {
  return Answer(kWriteLog, kind, 0, text);
}

// The call is recorded before the hook runs, so the hook already finds it in the record. The
// answer is looked up after the hook, so a hook that changes the script changes this very reply.
// With a message length of 0, `*text` is left as the caller set it.
int32_t ScriptedDriver::Answer(DriverMethod method, int32_t arg1, int32_t arg2, Bstr* text,
                               const void* pointer, int32_t interval) {
  ++Control().record.methodCalls[method];
  RecordCall({kCallDriverMethod, serial_, method, arg1, arg2, pointer, interval});
  if (Script().hook) Script().hook(method, Script().hookContext);
  const MethodAnswer& answer = Script().answers[method];
  if (text && answer.message.length > 0)
    *text = Guarded<Bstr>(nullptr, [&] {
      return BstrAlloc(answer.message.units, static_cast<uint32_t>(answer.message.length));
    });
  return answer.status;
}

// Gives -1 both without a sink and when GetInterval returns a nonzero status, whatever it stored
// by then.
int32_t ScriptedDriver::SinkInterval() {
  int32_t interval = -1;
  if (!event_ || event_->GetInterval(&interval) != 0) return -1;
  return interval;
}

// Sets the property by name, as a 32-bit integer variant, and does nothing without a sink. The
// result of SetProperty is not looked at, so a refusal shows only in the interval recorded
// afterwards.
void ScriptedDriver::SetMinScanTime(int32_t value) {
  if (!event_) return;
  Guarded([&] {
    const OwnedBstr name(WideAscii("MinScanTime"));
    Variant scan{};
    scan.vt = VT_I4;
    scan.lVal = value;
    event_->SetProperty(name.Get(), scan);
  });
}

}  // namespace kv::standin
