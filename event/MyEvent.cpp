// The inverter's event sink: its channel, its texts for the host and the objects it lets go.
#include "event/MyEvent.h"

namespace kv {

bool TMyEvent::SetComm(IComm* channel) {
  channel_ = ComPtr<IComm>::Retain(channel);
  if (channel) channel->SetChannelFlag(kTrue16);
  return true;
}

bool TMyEvent::HostQueryText(IUnknown*, IUnknown*, Bstr* text, int32_t) {
  if (text) *text = nullptr;
  return true;
}

void TMyEvent::ReleaseHostObjects() {
  channel_.Reset();
  tagManager_.Reset();
  reads_.Clear();
  TDrEvent::ReleaseHostObjects();
}

}  // namespace kv
