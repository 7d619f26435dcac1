// Link-status tags (not yet built: no tag is one).
#include "event/EventImp.h"

namespace kv {

bool TDrEvent::CheckStatusTag(ITag*, Bool16*) {
  return false;
}

}  // namespace kv
