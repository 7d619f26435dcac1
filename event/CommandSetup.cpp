// Command set-up and block sizing (not yet built).
#include "event/EventImp.h"

namespace kv {

bool TDrEvent::PrepareCommand(ITag*, ICommand*, ICommandList*, ITagMgr*) {
  return true;
}
bool TDrEvent::PrepareStatusCommand(ITag*, ICommand*, ICommandList*, ITagMgr*) {
  return false;
}
bool TDrEvent::BuildRequest(ICommand*, ICommandList*) {
  return true;
}
void TDrEvent::BuildReadRequest(ITag*, ICommand*, ICommandList*) {}
int32_t TDrEvent::GetBlockStart(ITag*, ICommand*, ICommandList*) {
  return 0;
}
int32_t TDrEvent::GetBlockEnd(ITag*, ICommand*, ICommandList*) {
  return 0;
}
int32_t TDrEvent::GetBlockSize(ITag*, ICommand*, ICommandList*) {
  return 1;
}

}  // namespace kv
