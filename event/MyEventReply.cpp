// Reply checks and decoding (not yet built: the generic sink's answers).
#include "event/MyEvent.h"

namespace kv {

bool TMyEvent::CheckReply(Bstr reply, ICommand* command, Bool16* accepted, Bool16* refused,
                          void* unused) {
  return TDrEvent::CheckReply(reply, command, accepted, refused, unused);
}
bool TMyEvent::DecodeReply(Bstr reply, ICommand* command) {
  return TDrEvent::DecodeReply(reply, command);
}

}  // namespace kv
