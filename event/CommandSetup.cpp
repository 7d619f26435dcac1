// Command set-up: time-out and retries, the commands of link-status tags, rebuilt requests.
#include "event/EventImp.h"
#include "event/HostCalls.h"
#include "model/ConstDef.h"
#include "model/ExtDefine.h"

namespace kv {
namespace {

// The one request of a status tag's command: the tag's item name.
void SetStatusRequest(ITag* tag, ICommand* command) {
  // Owns the name for the length of this function, so it must stay alive until SetRequest has been
  // called.
  OwnedBstr name;
  tag->GetItemName(name.Out());
  command->SetRequestCount(1);
  command->SetRequest(0, name.Get());
  command->SetValid(kTrue16);
}

}  // namespace

bool TDrEvent::PrepareStatusCommand(ITag* tag, ICommand* command, ICommandList*, ITagMgr*) {
  const bool status = IsTrue(Required(tag)->IsStatusTag());
  // Written for ordinary tags too, so a command that carried the mark before loses it; beyond
  // that, a false answer leaves the command untouched.
  Required(command)->SetStatusCommand(ToBool16(status));
  if (!status) return false;
  SetStatusRequest(tag, command);
  // Status commands take the fixed defaults, whereas PrepareCommand reads time-out and retries
  // from the parameter block.
  command->SetTimeout(DefaultTimeout);
  command->SetRetries(IsTrue(command->IsWrite()) ? DefaultWriteRetry : DefaultReadRetry);
  return true;
}

bool TDrEvent::PrepareCommand(ITag*, ICommand* command, ICommandList*, ITagMgr*) {
  Required(command)->SetTimeout(PDB().Timeout);
  command->SetRetries(IsTrue(command->IsWrite()) ? PDB().WriteRetry : PDB().ReadRetry);
  return true;
}

bool TDrEvent::BuildRequest(ICommand* command, ICommandList* list) {
  if (!command) return false;
  // The tag at position 0 stands for the whole command; without one nothing is changed and the
  // answer is false.
  const ComPtr<ITag> tag = FindTagOf(command, 0);
  if (!tag) return false;
  // Tested before the item number, so a status tag gets its request back even when its item index
  // is not a valid item.
  if (IsTrue(tag->IsStatusTag())) {
    SetStatusRequest(tag.Get(), command);
    return true;
  }
  // BuildReadRequest returns nothing, so this check is the last point at which an ordinary tag can
  // be answered with false.
  if (!IsItemNumber(tag->GetItemIndex())) return false;
  BuildReadRequest(tag.Get(), command, list);
  return true;
}

void TDrEvent::BuildReadRequest(ITag*, ICommand*, ICommandList*) {}

}  // namespace kv
