// Request frames (not yet built: the generic sink's answers).
#include "event/MyEvent.h"

namespace kv {

bool TMyEvent::PrepareCommand(ITag* tag, ICommand* command, ICommandList* list, ITagMgr* manager) {
  return TDrEvent::PrepareCommand(tag, command, list, manager);
}
void TMyEvent::BuildReadRequest(ITag*, ICommand*, ICommandList*) {}
void TMyEvent::BuildWriteRequest(ITag*, ICommand*, ICommandList*) {}
void TMyEvent::MergeEqualReads(ITag*, ICommand*, ICommandList*) {}

}  // namespace kv
