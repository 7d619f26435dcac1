// What the reply check and the decoding may answer, from the reply's bytes alone.
#include "ReplyOracle.h"

#include <cctype>
#include <cmath>
#include <cstring>

#include "FuzzCheck.h"
#include "base/AsciiCase.h"
#include "event/SumCheck.h"
#include "model/BaseFunc.h"
#include "model/ExtDefine.h"
#include "platform/VariantOps.h"

namespace kv::fuzz {
namespace {

constexpr char kStx = '\x02';
constexpr char kAck = '\x06';
constexpr char kNak = '\x15';
constexpr char kCr = '\r';

// The cast is unchecked, so a command may hold only FakeTag objects here, and the caller keeps
// index below the tag count.
test::FakeTag& TagAt(test::FakeCommand& command, size_t index) {
  return *static_cast<test::FakeTag*>(command.tags[index].Get());
}

bool Holds(std::string_view bytes, char byte) {
  return bytes.find(byte) != std::string_view::npos;
}

// Two upper-case digits, as the request carries them; empty outside 0..255.
std::string StationDigits(test::FakeTag& tag) {
  // Looked up with find, so that asking about a tag without a station adds no entry to its map.
  const auto found = tag.deviceAddresses.find(0);
  if (found == tag.deviceAddresses.end() || found->second < 0 || found->second > 255) return {};
  return ValueToHex(found->second, 2);
}

// `count` bytes from `offset`, fewer where the reply ends.
std::string_view Field(std::string_view bytes, size_t offset, size_t count) {
  // The offset is tested first because substr throws when it lies past the end.
  return offset < bytes.size() ? bytes.substr(offset, count) : std::string_view{};
}

// Both letter cases count, and a field cut short by the end of the reply still counts if one digit
// is left. The cast keeps bytes from 0x80 up from reaching isxdigit as negative values.
bool IsHexDigits(std::string_view digits) {
  if (digits.empty()) return false;
  for (char c : digits)
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

// Callers test IsHexDigits first, since stoul throws when it finds no digit.
uint32_t HexValue(std::string_view digits) {
  return static_cast<uint32_t>(std::stoul(std::string(digits), nullptr, 16));
}

// An STS read carries one byte as two digits. For ALM the four digits are two pairs, one for each
// sub-address.
size_t DataDigits(int32_t item) {
  return item == ItemSts ? 2 : 4;
}

// The first tag's station and item stand for all tags merged into the command.
bool ReadReplyGood(std::string_view reply, test::FakeCommand& command) {
  if (command.tags.empty()) return false;
  test::FakeTag& tag = TagAt(command, 0);
  const std::string station = StationDigits(tag);
  if (station.empty() || !Holds(reply, kStx) || !Holds(reply, kCr)) return false;
  // STS gives 9 bytes, the other items 11. This test also keeps the offsets below inside the
  // reply.
  if (reply.size() != 7 + DataDigits(tag.itemIndex)) return false;
  const size_t length = reply.size();
  // Station and sum may come in lower case. In an 11-byte reply the sum stands at 8 and 9 and
  // covers bytes 1 to 6, station and data; byte 7, before the sum, is not part of it.
  return UpperAscii(reply.substr(1, 2)) == station &&
         UpperAscii(reply.substr(length - 3, 2)) == SumCheck(reply.substr(1, length - 5));
}

bool WriteReplyGood(std::string_view reply, test::FakeCommand& command) {
  if (command.tags.empty() || Holds(reply, kStx)) return false;
  const std::string station = StationDigits(TagAt(command, 0));
  // Bytes ahead of the first ACK are tolerated, but exactly three must follow it: with ACK at 2
  // the reply has 6 bytes.
  const size_t ack = reply.find(kAck);
  if (station.empty() || ack == std::string_view::npos || reply.size() != ack + 4 ||
      reply.back() != kCr)
    return false;
  return UpperAscii(Field(reply, ack + 1, 2)) == station;
}

// Strings are compared by content, as the two variants own different pointers, and an empty one
// may have no buffer to compare. Other types are compared by their bits, so a NaN equals its own
// copy.
bool SameValue(const Variant& a, const Variant& b) {
  if (a.vt != b.vt) return false;
  if (a.vt == VT_BSTR) {
    const uint32_t length = BstrLength(a.bstrVal);
    return length == BstrLength(b.bstrVal) &&
           (length == 0 || std::memcmp(a.bstrVal, b.bstrVal, length * sizeof(OleChar)) == 0);
  }
  return a.llVal == b.llVal;
}

void ExpectInteger(const test::FakeTag& tag, int64_t value) {
  const Variant& now = tag.value.Value();
  KV_FUZZ_CHECK(now.vt == VT_I4);
  KV_FUZZ_CHECK(now.lVal == value);
}

// Digits that are no number give the old value again, rounded.
void ExpectNumber(const test::FakeTag& tag, std::string_view digits, const Variant& before) {
  // Four digits stay unsigned: FFFF must give 65535, not -1.
  if (IsHexDigits(digits)) {
    ExpectInteger(tag, static_cast<int32_t>(HexValue(digits)));
    return;
  }
  // The nearest integer, halves to the even one.
  const double old = VariantToDouble(before);
  const Variant& now = tag.value.Value();
  KV_FUZZ_CHECK(now.vt == VT_I4);
  const double off = std::fabs(now.lVal - old);
  // An old value of 2.5 may become 2 but not 3: both are 0.5 away, and only 2 is even.
  KV_FUZZ_CHECK(off < 0.5 || (off == 0.5 && now.lVal % 2 == 0));
}

void ExpectReadValue(std::string_view reply, test::FakeTag& tag, const Variant& before) {
  const int32_t sub = tag.subAddress(0);
  switch (tag.itemIndex) {
    case ItemMode:
    case ItemFreOutput:
    case ItemCurOutput:
    case ItemVolOutput:
    case ItemFreSet:
      ExpectNumber(tag, Field(reply, 3, 4), before);
      break;
    case ItemAlm:
      KV_FUZZ_CHECK(sub == 0 || sub == 1);
      // Sub-address 0 reads the pair at offset 3, sub-address 1 the pair at offset 5.
      ExpectNumber(tag, Field(reply, 3 + 2 * static_cast<size_t>(sub), 2), before);
      break;
    // There is no fallback to the old value here: a decoding that reports success must have had
    // digits.
    case ItemSts: {
      const std::string_view digits = Field(reply, 3, 2);
      KV_FUZZ_CHECK(IsHexDigits(digits));
      KV_FUZZ_CHECK(sub >= 0 && sub <= 7);
      // The sub-address is the bit number: digits 05 give true for sub-addresses 0 and 2, false
      // for the rest.
      const bool bit = (HexValue(digits) >> sub & 1) != 0;
      KV_FUZZ_CHECK(tag.value.Value().vt == VT_BOOL);
      KV_FUZZ_CHECK(tag.value.Value().boolVal == (bit ? kTrue16 : kFalse16));
      break;
    }
    default:
      KV_FUZZ_CHECK(SameValue(tag.value.Value(), before));  // never decoded
      break;
  }
}

}  // namespace

CheckAnswer CheckReplyThrough(IDrEvent* event, std::string_view reply, test::FakeCommand& command) {
  OwnedBstr text(test::WideBytes(std::string(reply)));
  // Neither true nor false equals the starting value, so a flag left alone can be told from one
  // set to either.
  CheckAnswer answer{0, kFlagUnwritten, kFlagUnwritten};
  answer.result =
      event->CheckReply(text.Get(), &command, &answer.accepted, &answer.refused, nullptr);
  return answer;
}

int32_t DecodeReplyThrough(IDrEvent* event, std::string_view reply, test::FakeCommand& command) {
  OwnedBstr text(test::WideBytes(std::string(reply)));
  return event->DecodeReply(text.Get(), &command);
}

void ExpectCheckAnswer(std::string_view reply, test::FakeCommand& command,
                       const CheckAnswer& answer) {
  KV_FUZZ_CHECK(answer.result == 0);
  if (reply.empty()) {
    KV_FUZZ_CHECK(answer.accepted == kFlagUnwritten && answer.refused == kFlagUnwritten);
    return;
  }
  // Tested before the frame, so a NAK byte refuses even a reply that would otherwise be good.
  if (Holds(reply, kNak)) {
    KV_FUZZ_CHECK(answer.refused == kTrue16 && answer.accepted == kFlagUnwritten);
    return;
  }
  KV_FUZZ_CHECK(answer.refused == kFlagUnwritten);
  const bool good =
      command.isWrite ? WriteReplyGood(reply, command) : ReadReplyGood(reply, command);
  // A bad reply may leave the flag alone or clear it; both count as not accepted.
  if (good)
    KV_FUZZ_CHECK(answer.accepted == kTrue16);
  else
    KV_FUZZ_CHECK(answer.accepted == kFlagUnwritten || answer.accepted == kFalse16);
}

// Must run before the decoding, which overwrites the tags. Values stand in tag order, so
// ExpectDecodedValues can pair them by index.
std::deque<OwnedVariant> ValuesBefore(test::FakeCommand& command) {
  std::deque<OwnedVariant> values;
  for (size_t i = 0; i < command.tags.size(); ++i)
    VariantCopyValue(values.emplace_back().Get(), TagAt(command, i).value.Get());
  return values;
}

void ExpectDecodedValues(std::string_view reply, test::FakeCommand& command,
                         const std::deque<OwnedVariant>& before) {
  if (command.tags.empty()) return;
  // Only the last request of a write puts the written value into the tag; replies to earlier ones
  // are judged as reads. With a single request, index 0 is already the last.
  if (command.isWrite && command.requestIndex == command.requestCount - 1) {
    test::FakeTag& tag = TagAt(command, 0);
    KV_FUZZ_CHECK(SameValue(tag.value.Value(), tag.writeValue.Value()));
    return;
  }
  for (size_t i = 0; i < command.tags.size(); ++i)
    ExpectReadValue(reply, TagAt(command, i), before[i].Value());
}

}  // namespace kv::fuzz
