// Request frames: ENQ, station, instruction code, waiting time, data, sum check, CR.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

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

// The bodies below refuse a tag the frames cannot carry with an empty answer rather than a
// throw: a host asks for such commands often enough for a throw to cost.

struct Body {
  int32_t item;
  std::string text;
};

// Station, the item's instruction code of `codes` and the waiting time; none for a tag without
// an item, with a station outside 0..255, or whose item has no code in `codes`.
std::optional<Body> BodyOf(ITag* tag, const std::string_view (&codes)[kItemCount]) {
  Body body{tag->GetItemIndex(), {}};
  if (!IsItemNumber(body.item)) return std::nullopt;
  if (!AppendStationDigits(tag, body.text) || codes[body.item].empty()) return std::nullopt;
  body.text += codes[body.item];
  body.text += kWaitingTimeDigit;
  return body;
}

std::optional<std::string> ReadBodyOf(ITag* tag) {
  std::optional<Body> body = BodyOf(tag, ReadCodes);
  if (!body) return std::nullopt;
  return std::move(body->text);
}

// The rounded write value in the field of `digits` hexadecimal digits; a value the field cannot
// hold is refused rather than cut to its low bits, which would write another value.
std::optional<int32_t> WriteValueOf(ITag* tag, int32_t digits) {
  OwnedVariant written;
  tag->GetWriteValue(written.Out());
  const int32_t value = RoundedInt32Of(written.Value());
  const int64_t highest = (int64_t{1} << (4 * digits)) - 1;
  if (value < 0 || value > highest) return std::nullopt;
  return value;
}

std::optional<std::string> WriteBodyOf(ITag* tag) {
  std::optional<Body> body = BodyOf(tag, WriteCodes);
  if (!body) return std::nullopt;
  const int32_t digits = WriteDigits[body->item];
  const std::optional<int32_t> value = WriteValueOf(tag, digits);
  if (!value) return std::nullopt;
  body->text += ValueToHex(*value, digits);
  return std::move(body->text);
}

// Every listed command that sends the same request, in list order; a command is never compared
// with itself.
void ScanEqualReads(ICommand* command, ICommandList* list, std::vector<ComPtr<ICommand>>& equal) {
  equal.clear();
  const int32_t count = list->GetCommandCount();
  for (int32_t i = 0; i < count; ++i) {
    ComPtr<ICommand> listed;
    list->GetCommand(i, listed.Out());
    if (!listed || listed.Get() == command) continue;
    if (listed->SameRequest(command) != 0) equal.push_back(std::move(listed));
  }
}

}  // namespace

// The request count is set first, so that request 0 is also the command's last request.
void TMyEvent::SetOnlyRequest(ICommand* command, std::string_view body) {
  std::string frame(1, kEnq);
  frame += body;
  AppendSumCheck(frame, body);
  frame += kCr;
  const OwnedBstr request = OwnedBstr::Adopt(ByteStrToBstr(frame));
  command->SetRequestCount(1);
  command->SetRequest(0, request.Get());
  reads_.Remember(command, frame);
  command->SetValid(kTrue16);
}

bool TMyEvent::PrepareCommand(ITag* tag, ICommand* command, ICommandList* list, ITagMgr* manager) {
  TDrEvent::PrepareCommand(tag, command, list, manager);
  return Guarded(false, [&] {
    if (!tagManager_) tagManager_ = ComPtr<ITagMgr>::Retain(manager);
    RequireObjects(tag, command);
    if (IsTrue(command->IsWrite())) {
      const std::optional<std::string> body = WriteBodyOf(tag);
      if (!body) return false;
      SetOnlyRequest(command, *body);
      return true;
    }
    const std::optional<std::string> body = ReadBodyOf(tag);
    if (!body) return false;
    SetOnlyRequest(command, *body);
    MergeEqualReads(tag, command, list);
    return true;
  });
}

// Builds the frame only; a new read is merged by PrepareCommand, a rebuilt one never is.
void TMyEvent::BuildReadRequest(ITag* tag, ICommand* command, ICommandList*) {
  RequireObjects(tag, command);
  const std::optional<std::string> body = ReadBodyOf(tag);
  if (!body) throw Error("no read request for this tag");
  SetOnlyRequest(command, *body);
}

void TMyEvent::BuildWriteRequest(ITag* tag, ICommand* command, ICommandList*) {
  RequireObjects(tag, command);
  const std::optional<std::string> body = WriteBodyOf(tag);
  if (!body) throw Error("no write request for this tag and value");
  SetOnlyRequest(command, *body);
}

// Every listed command that sends the same request serves the tag as well; the new command is
// then not needed. The index answers which those are; where it cannot, the list is scanned.
void TMyEvent::MergeEqualReads(ITag* tag, ICommand* command, ICommandList* list) {
  if (!list) return;
  // The room of the last call is reused; the references go at the end of this one.
  std::vector<ComPtr<ICommand>> equal;
  equal.swap(equalReads_);
  if (!reads_.EqualReads(list, command, equal)) ScanEqualReads(command, list, equal);
  for (const ComPtr<ICommand>& listed : equal) {
    listed->AddTag(tag);
    command->SetValid(kFalse16);
  }
  if (equal.empty())
    reads_.ExpectListed(command);
  else
    reads_.Forget(command);
  equal.clear();
  equalReads_.swap(equal);
}

}  // namespace kv
