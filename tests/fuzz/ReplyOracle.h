// What the reply check and the decoding may answer for a reply, worked out from the bytes on
// the line alone. The fuzz targets hold the sink's answers against it.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

#include "host/DrEvent.h"
#include "platform/OleValues.h"
#include "support/HostDoubles.h"

namespace kv::fuzz {

// The two flags a reply check leaves, and its result.
struct CheckAnswer {
  int32_t result;
  Bool16 accepted;
  Bool16 refused;
};

// Flags as the kernel hands them over, so that a flag the check did not write shows.
inline constexpr Bool16 kFlagUnwritten = 7;

// Checks `reply` with the sink through its interface; the flags start unwritten.
CheckAnswer CheckReplyThrough(IDrEvent* event, std::string_view reply, test::FakeCommand& command);
int32_t DecodeReplyThrough(IDrEvent* event, std::string_view reply, test::FakeCommand& command);

// The answer must be the one the line protocol gives: NAK anywhere refuses; a read reply is
// accepted when it has the length its item gives, the command's station and the right sum
// check; a write only when it holds no STX and ends in ACK, the command's station and CR.
void ExpectCheckAnswer(std::string_view reply, test::FakeCommand& command,
                       const CheckAnswer& answer);

// The tags' values before a decoding, so that a fallback can be told from a new value.
std::deque<OwnedVariant> ValuesBefore(test::FakeCommand& command);

// After a decoding that answered success: a read command's tags hold what the reply's digits
// say (or their old value, rounded, where the digits are no number); a write's first tag holds
// the value written.
void ExpectDecodedValues(std::string_view reply, test::FakeCommand& command,
                         const std::deque<OwnedVariant>& before);

}  // namespace kv::fuzz
