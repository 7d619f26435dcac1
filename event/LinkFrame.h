// Pieces of the computer-link frames shared by the request builders and the reply checks.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "host/TagObjects.h"
#include "model/ExtDefine.h"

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

// A read reply: STX, station, data, one unchecked character, sum check, CR.
inline constexpr int32_t kReplyDataOffset = 1 + kStationDigits;
inline constexpr int32_t kReplyFrameBytes = 1 + kStationDigits + 1 + 2 + 1;
// Data digits of a read reply, per item; FRE_SET and POWER are never read.
inline constexpr int32_t ReplyDigits[kItemCount] = {4, 4, 4, 4, 4, 4, 4, 2};

// What a tag of each item takes from a read reply.
enum class ReplyField {
  Number,     // the four data digits
  AlarmCode,  // two of them: the first code for sub-address 0, the second for 1
  StatusBit,  // bit `sub-address` of the status byte
  Nothing,
};
inline constexpr ReplyField ReplyFields[kItemCount] = {
    ReplyField::Number, ReplyField::Number,    ReplyField::Number,  ReplyField::Number,
    ReplyField::Number, ReplyField::AlarmCode, ReplyField::Nothing, ReplyField::StatusBit};

// The station number of the tag as two hexadecimal digits; throws kv::Error when it lies
// outside 0..255, which the two digits cannot carry.
std::string StationDigitsOf(ITag* tag);

// `count` bytes of `bytes` from `offset`: a range that starts before 0 starts at 0, bytes past
// the end are missing, a negative count takes nothing.
std::string_view TakeBytes(std::string_view bytes, int64_t offset, int64_t count);

// One to eight hexadecimal digits of either case; none when anything else is there.
std::optional<uint32_t> HexNumber(std::string_view digits);

// Equal texts when the letters a to z are taken as upper case.
bool SameDigits(std::string_view a, std::string_view b);

}  // namespace kv
