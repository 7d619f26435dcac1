// Reply checks: NAK refuses; a read reply must be complete, the command's own and carry the
// right sum check; a write is acknowledged by a framed reply or by ACK, its station and CR.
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

// ACK, then the command's station, and CR as the last byte.
bool IsOwnAcknowledgement(std::string_view bytes, ICommand* command) {
  const auto ack = std::find(bytes.begin(), bytes.end(), kAck);
  if (ack == bytes.end() || bytes.back() != kCr) return false;
  const std::string station = StationDigitsOf(TagOf(command, 0).Get());
  const int64_t offset = (ack - bytes.begin()) + kAckStationOffset;
  return SameDigits(TakeBytes(bytes, offset, kStationDigits), station);
}

// The length the item of the command's first tag gives a reply, and the command's station.
bool IsOwnReadReply(std::string_view bytes, ICommand* command) {
  const ComPtr<ITag> tag = TagOf(command, 0);
  const int32_t item = tag->GetItemIndex();
  const int32_t digits = kItemReplies[IsItemNumber(item) ? item : ItemMode].digits;
  if (bytes.size() != static_cast<size_t>(kReplyFrameBytes) + static_cast<size_t>(digits))
    return false;
  return SameDigits(TakeBytes(bytes, kReplyStationOffset, kStationDigits),
                    StationDigitsOf(tag.Get()));
}

// The sum of the station and the data, against the sum check before CR.
bool SumMatches(std::string_view bytes) {
  const auto length = static_cast<int64_t>(bytes.size());
  const int64_t summed = length - kReplyStationOffset - kReplyTrailerBytes;
  return SameDigits(SumCheck(TakeBytes(bytes, kReplyStationOffset, summed)),
                    TakeBytes(bytes, length - kReplySumFromEnd, kSumDigits));
}

bool ReplyAccepted(std::string_view bytes, ICommand* command) {
  const bool framed = Holds(bytes, kStx) && Holds(bytes, kCr);
  if (IsTrue(command->IsWrite())) return framed || IsOwnAcknowledgement(bytes, command);
  return framed && IsOwnReadReply(bytes, command) && SumMatches(bytes);
}

}  // namespace

bool TMyEvent::CheckReply(Bstr reply, ICommand* command, Bool16* accepted, Bool16* refused, void*) {
  if (BstrLength(reply) == 0) return true;
  try {
    std::string bytes;
    WideToByteStr(BstrView(reply), bytes);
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
