// The kernel's calls on the sink through its IDrEvent slots, and the frames they give.
#include "bench/KernelCalls.h"

#include "platform/OleString.h"

namespace kv::bench {
namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

// Only the low eight bits count, so 1 gives "01" and 256 gives "00".
std::string HexByte(uint32_t value) {
  return {kHexDigits[value >> 4 & 0xF], kHexDigits[value & 0xF]};
}

std::string SumOf(std::string_view bytes) {
  uint32_t sum = 0;
  for (const char c : bytes) sum += static_cast<unsigned char>(c);
  return HexByte(sum & 0xFF);
}

}  // namespace

std::string AddressOf(std::string_view item, int32_t entry, int32_t sub) {
  std::string address(item);
  address += std::to_string(entry);
  address += ':';
  address += std::to_string(sub);
  return address;
}

ReplyText::ReplyText(std::string_view bytes) {
  WideText units(bytes.size(), OleChar{0});
  // Each byte widens through unsigned char, so 0x80 becomes the unit 0x0080 and is not
  // sign-extended.
  for (size_t i = 0; i < bytes.size(); ++i)
    units[i] = static_cast<OleChar>(static_cast<unsigned char>(bytes[i]));
  text_ = BstrFromWide(units);
}

ReplyText::~ReplyText() {
  BstrFree(text_);
}

// The sum covers the station digits and the data, not STX or ETX. Station 1 with data "00" sums
// "0100": 0x30 + 0x31 + 0x30 + 0x30 = 0xC1, so "C1" follows ETX.
std::string ReadReply(int32_t station, std::string_view data) {
  std::string checked = HexByte(static_cast<uint32_t>(station));
  checked += data;
  std::string reply(1, '\x02');
  reply += checked;
  reply += '\x03';
  reply += SumOf(checked);
  reply += '\r';
  return reply;
}

std::string WriteAcknowledgement(int32_t station) {
  std::string reply(1, '\x06');
  reply += HexByte(static_cast<uint32_t>(station));
  reply += '\r';
  return reply;
}

// A failed call and a refused tag both give false; `valid` starts false, so a call that leaves it
// unwritten counts as a refusal.
bool CheckedTag(IDrEvent* event, LeanTag& tag) {
  Bool16 valid = kFalse16;
  return event->CheckTag(&tag, &valid) == 0 && IsTrue(valid);
}

}  // namespace kv::bench
