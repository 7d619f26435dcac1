/*
 * Turns the characters between ENQ and CR into a checked request, and builds the replies and their
 * readable form for logs. ParseFrame stops at the first check that fails, so the order of its
 * checks decides which error code is answered. Nothing here keeps state between calls.
 */
#include "Frame.h"

#include "Hex.h"

namespace invsim {
namespace {

constexpr size_t kHeadSize = 5;  // station, instruction code, waiting time
constexpr size_t kSumSize = 2;

// Works on a copy that keeps the station and wait digit read so far, which the NAK needs for its
// address and delay.
ParsedFrame Refuse(ParsedFrame frame, char error) {
  frame.kind = ParsedFrame::Kind::kError;
  frame.error = error;
  return frame;
}

const char* ControlName(unsigned char c) {
  switch (c) {
    case kStx:
      return "STX";
    case kEtx:
      return "ETX";
    case kEnq:
      return "ENQ";
    case kAck:
      return "ACK";
    case kCr:
      return "CR";
    case kNak:
      return "NAK";
    default:
      return nullptr;
  }
}

}  // namespace

// For example, "01FA102" plus two sum characters is station 1, code 0xFA, wait digit 1 and data
// "02".
ParsedFrame ParseFrame(std::string_view body) {
  ParsedFrame frame;
  const auto station = body.size() >= 2 ? ParseHex(body.substr(0, 2)) : std::nullopt;
  if (!station) return frame;
  frame.station = static_cast<int>(*station);
  // Read before the checks that can refuse the frame, so a NAK also waits. A character that isn't
  // a hex digit leaves 0 here and is refused further down.
  if (body.size() > 4 && HexDigitValue(body[4]) >= 0) frame.wait_digit = HexDigitValue(body[4]);
  if (body.size() < kHeadSize + kSumSize) return Refuse(frame, kProtocolError);

  const std::string_view summed = body.substr(0, body.size() - kSumSize);
  const auto sum = ParseHex(body.substr(summed.size()));
  if (!sum || *sum != ParseHex(SumCheck(summed))) return Refuse(frame, kSumError);

  const auto code = ParseHex(body.substr(2, 2));
  const Instruction* instruction = code ? FindInstruction(static_cast<uint8_t>(*code)) : nullptr;
  if (!instruction) return Refuse(frame, kInstructionError);
  // Tested after the instruction, so an unknown code is reported ahead of a bad waiting time.
  if (HexDigitValue(body[4]) < 0) return Refuse(frame, kProtocolError);

  const std::string_view data = summed.substr(kHeadSize);
  if (data.size() != static_cast<size_t>(instruction->data_digits)) {
    return Refuse(frame, kProtocolError);
  }
  // An instruction without data gets the value 0.
  const auto value = data.empty() ? std::optional<uint32_t>(0) : ParseHex(data);
  if (!value) return Refuse(frame, kProtocolError);

  frame.kind = ParsedFrame::Kind::kRequest;
  frame.request = Request{frame.station, instruction, *value};
  return frame;
}

std::string DataReply(int station, std::string_view data) {
  const std::string summed = ToHex(static_cast<uint32_t>(station), 2) + std::string(data);
  return kStx + summed + kEtx + SumCheck(summed) + kCr;
}

std::string AckReply(int station) {
  return kAck + ToHex(static_cast<uint32_t>(station), 2) + kCr;
}

std::string NakReply(int station, char error) {
  return kNak + ToHex(static_cast<uint32_t>(station), 2) + error + kCr;
}

std::string Printable(std::string_view bytes) {
  std::string text;
  // Unsigned, so bytes from 0x80 up compare as large values and are printed as hex.
  for (unsigned char c : bytes) {
    if (const char* name = ControlName(c)) {
      text += '<' + std::string(name) + '>';
    } else if (c < 0x20 || c >= 0x7F) {
      text += '<' + ToHex(c, 2) + '>';
    } else {
      text += static_cast<char>(c);
    }
  }
  return text;
}

}  // namespace invsim
