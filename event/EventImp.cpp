// The generic event sink: its default interface answers, its log and the objects it keeps.
#include "event/EventImp.h"

#include "platform/OleValues.h"

namespace kv {

// Default answers of the sink: most operations just report success, handing back at most a null
// text, zero or a true flag, so a derived sink overrides what its protocol needs. The log is the
// one host object kept here.
TDrEvent::TDrEvent(TDriverBridge* owner) : owner_(owner) {}

TDrEvent::~TDrEvent() = default;

bool TDrEvent::QueryEventInterface(const Guid& iid, IDrEvent** event) {
  const bool known = iid == kIDrEventId;
  *event = known ? &interface_ : nullptr;
  return known;
}

// Leaves the pointer as it is; the interface method sets it to null before routing here.
bool TDrEvent::GetExtraObject(IUnknown** /*object*/) {
  return true;
}

bool TDrEvent::SetComm(IComm* /*channel*/) {
  return true;
}

bool TDrEvent::SetLogFile(ILogFile* log) {
  log_ = ComPtr<ILogFile>::Retain(log);
  return true;
}

bool TDrEvent::HostNotify(IUnknown*, IUnknown*, int32_t) {
  return true;
}

bool TDrEvent::HostQueryText(IUnknown*, IUnknown*, Bstr* text, int32_t) {
  if (text) *text = nullptr;
  return true;
}

bool TDrEvent::CheckReply(Bstr, ICommand*, Bool16*, Bool16*, void*) {
  return true;
}

bool TDrEvent::DecodeReply(Bstr, ICommand*) {
  return true;
}

bool TDrEvent::GetIntegerOption(int32_t /*which*/, int32_t* value) {
  if (value) *value = 0;
  return true;
}

bool TDrEvent::AttachObject(IUnknown*) {
  return true;
}

bool TDrEvent::GetBooleanOption(Bool16* value) {
  if (value) *value = kTrue16;
  return true;
}

// An override must call this as well, or the log stays referenced.
void TDrEvent::ReleaseHostObjects() {
  log_.Reset();
}

}  // namespace kv
