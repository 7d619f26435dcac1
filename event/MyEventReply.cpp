// Reply checks: NAK refuses; a read reply must be complete, the command's own and carry the
// right sum check; a write is acknowledged only by ACK, its station and CR.
#include <algorithm>

#include "base/Error.h"
#include "event/HostCalls.h"
#include "event/LinkFrame.h"
#include "event/MyEvent.h"
#include "event/SumCheck.h"
#include "model/BaseFunc.h"

namespace kv {
namespace {

bool Holds(std::string_view bytes, char byte) {
  // Replies are a few bytes long: a plain loop beats the library's search.
  return std::find(bytes.begin(), bytes.end(), byte) != bytes.end();
}

void SetFlag(Bool16* flag, Bool16 value) {
  if (flag) *flag = value;
}

// ACK, then the command's station, then CR as the last byte, and no STX: an inverter answers a
// write with ACK (or NAK), never with a framed reply, which after a write is noise or a late
// read reply.
bool IsOwnAcknowledgement(std::string_view bytes, ICommand* command) {
  if (Holds(bytes, kStx)) return false;
  const auto ack = std::find(bytes.begin(), bytes.end(), kAck);
  if (ack == bytes.end() || bytes.back() != kCr) return false;
  const int64_t offset = (ack - bytes.begin()) + kAckStationOffset;
  if (static_cast<int64_t>(bytes.size()) != offset + kStationDigits + kCrBytes) return false;
  const StationDigits station = StationDigitsOf(TagOf(command, 0).Get());
  return SameDigits(TakeBytes(bytes, offset, kStationDigits), station.View());
}

// The length the item of the command's first tag gives a reply, and the command's station.
bool IsOwnReadReply(std::string_view bytes, ICommand* command) {
  const ComPtr<ITag> tag = TagOf(command, 0);
  const int32_t item = tag->GetItemIndex();
  const int32_t digits = kItemReplies[IsItemNumber(item) ? item : ItemMode].digits;
  if (bytes.size() != static_cast<size_t>(kReplyFrameBytes) + static_cast<size_t>(digits))
    return false;
  return SameDigits(TakeBytes(bytes, kReplyStationOffset, kStationDigits),
                    StationDigitsOf(tag.Get()).View());
}

// The sum of the station and the data, against the sum check before CR.
bool SumMatches(std::string_view bytes) {
  const auto length = static_cast<int64_t>(bytes.size());
  const int64_t summed = length - kReplyStationOffset - kReplyTrailerBytes;
  return SameDigits(SumCheck(TakeBytes(bytes, kReplyStationOffset, summed)),
                    TakeBytes(bytes, length - kReplySumFromEnd, kSumDigits));
}

bool ReplyAccepted(std::string_view bytes, ICommand* command) {
  if (IsTrue(command->IsWrite())) return IsOwnAcknowledgement(bytes, command);
  const bool framed = Holds(bytes, kStx) && Holds(bytes, kCr);
  return framed && IsOwnReadReply(bytes, command) && SumMatches(bytes);
}

}  // namespace

bool TMyEvent::CheckReply(Bstr reply, ICommand* command, Bool16* accepted, Bool16* refused, void*) {
  const WideView units = BstrView(reply);
  if (units.empty()) return true;
  try {
    const FrameBytes frame(units);
    const std::string_view bytes = frame.View();
    if (Holds(bytes, kNak)) {
      SetFlag(refused, kTrue16);
      return true;
    }
    if (!command) throw Error("no command");
    if (ReplyAccepted(bytes, command)) SetFlag(accepted, kTrue16);
  } catch (...) {
    SetFlag(accepted, kFalse16);
  }
  return true;
}

}  // namespace kv
