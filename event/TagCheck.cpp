// Tag address checks (not yet built: every tag is refused).
#include "event/EventImp.h"

namespace kv {

bool TDrEvent::CheckTag(ITag*, Bool16* valid) {
  *valid = kFalse16;
  return false;
}
bool TDrEvent::MatchItem(ITag*) {
  return false;
}
bool TDrEvent::ParseAddress(ITag*) {
  return false;
}
bool TDrEvent::BindDevice(ITag*) {
  return false;
}
bool TDrEvent::CheckRange(ITag*) {
  return false;
}
int32_t TDrEvent::FindDefaultDevice() {
  return -1;
}

}  // namespace kv
