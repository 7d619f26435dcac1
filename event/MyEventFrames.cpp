// Request frames: ENQ, station, instruction code, waiting time, data, sum check, CR.
#include "base/Boundary.h"
#include "base/Error.h"
#include "event/HostCalls.h"
#include "event/LinkFrame.h"
#include "event/MyEvent.h"
#include "event/SumCheck.h"
#include "model/BaseFunc.h"
#include "model/VariantNumber.h"

namespace kv {
namespace {

void RequireObjects(ITag* tag, ICommand* command) {
  if (!tag || !command) throw Error("no tag or no command");
}

int32_t ItemOf(ITag* tag) {
  const int32_t item = tag->GetItemIndex();
  if (!IsItemNumber(item)) throw Error("tag has no item");
  return item;
}

std::string_view InstructionCode(std::string_view code) {
  if (code.empty()) throw Error("item has no instruction code for this direction");
  return code;
}

// The rounded write value in the field of `digits` hexadecimal digits; a value the field cannot
// hold is refused rather than cut to its low bits, which would write another value.
int32_t WriteValueOf(ITag* tag, int32_t digits) {
  OwnedVariant written;
  tag->GetWriteValue(written.Out());
  const int32_t value = RoundedInt32Of(written.Value());
  const int64_t highest = (int64_t{1} << (4 * digits)) - 1;
  if (value < 0 || value > highest) throw Error("write value outside its data field");
  return value;
}

// Station, instruction code and waiting time: what every request body begins with.
std::string RequestHead(ITag* tag, std::string_view code) {
  std::string body = StationDigitsOf(tag);
  body += InstructionCode(code);
  body += kWaitingTimeDigit;
  return body;
}

// The request count is set first, so that request 0 is also the command's last request.
void SetOnlyRequest(ICommand* command, std::string_view body) {
  std::string frame;
  frame += kEnq;
  frame += body;
  frame += SumCheck(body);
  frame += kCr;
  WideText wide;
  ByteStrToWide(frame, wide);
  OwnedBstr request(wide);
  command->SetRequestCount(1);
  command->SetRequest(0, request.Get());
  command->SetValid(kTrue16);
}

}  // namespace

bool TMyEvent::PrepareCommand(ITag* tag, ICommand* command, ICommandList* list, ITagMgr* manager) {
  TDrEvent::PrepareCommand(tag, command, list, manager);
  return Guarded(false, [&] {
    if (!tagManager_) tagManager_ = ComPtr<ITagMgr>::Retain(manager);
    RequireObjects(tag, command);
    if (IsTrue(command->IsWrite())) {
      BuildWriteRequest(tag, command, list);
    } else {
      BuildReadRequest(tag, command, list);
      MergeEqualReads(tag, command, list);
    }
    return true;
  });
}

// Builds the frame only; a new read is merged by PrepareCommand, a rebuilt one never is.
void TMyEvent::BuildReadRequest(ITag* tag, ICommand* command, ICommandList*) {
  RequireObjects(tag, command);
  SetOnlyRequest(command, RequestHead(tag, ReadCodes[ItemOf(tag)]));
}

void TMyEvent::BuildWriteRequest(ITag* tag, ICommand* command, ICommandList*) {
  RequireObjects(tag, command);
  const int32_t item = ItemOf(tag);
  std::string body = RequestHead(tag, WriteCodes[item]);
  body += ValueToHex(WriteValueOf(tag, WriteDigits[item]), WriteDigits[item]);
  SetOnlyRequest(command, body);
}

// Every listed command that sends the same request serves the tag as well; the new command is
// then not needed. A command is never compared with itself.
void TMyEvent::MergeEqualReads(ITag* tag, ICommand* command, ICommandList* list) {
  if (!list) return;
  const int32_t count = list->GetCommandCount();
  for (int32_t i = 0; i < count; ++i) {
    ComPtr<ICommand> listed;
    list->GetCommand(i, listed.Out());
    if (!listed || listed.Get() == command) continue;
    if (listed->SameRequest(command) != 0) {
      listed->AddTag(tag);
      command->SetValid(kFalse16);
    }
  }
}

}  // namespace kv
