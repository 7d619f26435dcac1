// Pieces of the computer-link frames shared by the request builders and the reply checks.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "host/TagObjects.h"
#include "model/ExtDefine.h"
#include "model/ItemFields.h"
#include "model/ItemTable.h"

namespace kv {

inline constexpr char kEnq = '\x05';
inline constexpr char kStx = '\x02';
inline constexpr char kAck = '\x06';
inline constexpr char kNak = '\x15';
inline constexpr char kCr = '\r';
// Waiting time the inverter leaves before it answers, in tens of milliseconds.
inline constexpr char kWaitingTimeDigit = '5';

inline constexpr int32_t kStationDigits = 2;
inline constexpr int32_t kLowestStation = 0;
inline constexpr int32_t kHighestStation = 255;

// A read reply: STX, station, data, one unchecked character, sum check, CR. Offsets after the
// data are counted from the end, since the data's width depends on the item.
inline constexpr int32_t kReplyStationOffset = 1;
inline constexpr int32_t kReplyDataOffset = kReplyStationOffset + kStationDigits;
inline constexpr int32_t kSumDigits = 2;
// The character between the data and the sum check, which the reply check passes over.
inline constexpr int32_t kUncheckedBytes = 1;
inline constexpr int32_t kCrBytes = 1;
inline constexpr int32_t kReplyTrailerBytes = kUncheckedBytes + kSumDigits + kCrBytes;
inline constexpr int32_t kReplyFrameBytes = kReplyDataOffset + kReplyTrailerBytes;
// The sum check ends just before CR, the last byte.
inline constexpr int32_t kReplySumFromEnd = kSumDigits + kCrBytes;
// The data of an alarm reply: two codes of two digits each.
inline constexpr int32_t kAlarmCodeDigits = 2;

// An acknowledgement: ACK, the station, CR.
inline constexpr int32_t kAckStationOffset = 1;

// One row per item: the data digits of its read reply and the field its tags take, from the item
// rows. FRE_SET and POWER are never read.
struct ItemReply {
  Item item;
  int32_t digits;
  ReplyField field;
};

constexpr std::array<ItemReply, kItemCount> BuildItemReplies() {
  std::array<ItemReply, kItemCount> replies{};
  for (size_t i = 0; i < replies.size(); ++i)
    replies[i] = {kItems[i].item, kItems[i].replyDigits, kItems[i].replyField};
  return replies;
}

inline constexpr std::array<ItemReply, kItemCount> kItemReplies = BuildItemReplies();

// An alarm reply carries a code for every sub-address of the item.
static_assert(kItemReplies[ItemAlm].digits ==
                  kAlarmCodeDigits * (kItems[ItemAlm].levels[0].Max + 1),
              "an alarm reply carries a code for every sub-address");

// The station number of a tag as two upper-case hexadecimal digits.
struct StationDigits {
  std::array<char, kStationDigits> digits;
  std::string_view View() const { return {digits.data(), digits.size()}; }
};

// The station number of the tag as two hexadecimal digits; throws kv::Error when it lies
// outside 0..255, which the two digits cannot carry.
StationDigits StationDigitsOf(ITag* tag);
// The tag's station number; false when it lies outside 0..255.
bool StationNumberOf(ITag* tag, uint32_t& station);

// `count` bytes of `bytes` from `offset`: a range that starts before 0 starts at 0, bytes past
// the end are missing, a negative count takes nothing. Inline: every reply check takes a few.
inline std::string_view TakeBytes(std::string_view bytes, int64_t offset, int64_t count) {
  if (count <= 0) return {};
  const int64_t start = offset > 0 ? offset : 0;
  const auto size = static_cast<int64_t>(bytes.size());
  if (start >= size) return {};
  const int64_t taken = count < size - start ? count : size - start;
  return bytes.substr(static_cast<size_t>(start), static_cast<size_t>(taken));
}

// One to eight hexadecimal digits of either case; none when anything else is there.
std::optional<uint32_t> HexNumber(std::string_view digits);

// Equal texts when the letters a to z are taken as upper case.
bool SameDigits(std::string_view a, std::string_view b);

}  // namespace kv
