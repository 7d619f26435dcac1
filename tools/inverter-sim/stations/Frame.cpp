// Request bodies read as an inverter checks them, and the reply frames.
#include "stations/Frame.h"

#include <algorithm>

#include "common/Hex.h"

namespace invsim {
namespace {

// Checks request bodies, the characters after ENQ, and builds the reply frames. RequestStation and
// RequestLength also work on a body still arriving: two characters give the station, and four give
// the code and with it the full length. ParseFrame uses both on a finished body, and the order of
// its checks decides which error is reported when several apply.
constexpr size_t kSumSize = 2;
constexpr size_t kWriteDigits = 4;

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
    case kLf:
      return "LF";
    case kNak:
      return "NAK";
    default:
      return nullptr;
  }
}

// Digits on the line are 0-9 and A-F; lower case is a character error.
bool IsLineDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
}

}  // namespace

std::optional<int> RequestStation(std::string_view body) {
  if (body.size() < 2 || !IsLineDigit(body[0]) || !IsLineDigit(body[1])) return std::nullopt;
  return static_cast<int>(*ParseHex(body.substr(0, 2)));
}

std::optional<size_t> RequestLength(std::string_view head, bool wait_digit) {
  if (head.size() < 4) return std::nullopt;
  // Station, code, optional wait digit and sum: 7 with a wait digit, so a request with four data
  // digits is 11 long.
  const size_t fixed = 2 + 2 + (wait_digit ? 1 : 0) + kSumSize;
  if (const auto code = ParseHex(head.substr(2, 2))) {
    const Instruction* instruction = FindInstruction(static_cast<uint8_t>(*code));
    if (instruction) return fixed + static_cast<size_t>(instruction->data_digits);
    // An unknown code still needs a length so that the frame can end; from 80 hex up it is taken
    // to carry write data.
    return fixed + (*code >= 0x80 ? kWriteDigits : 0);
  }
  // A code that is not hex is judged by its first character alone; ParseFrame refuses it later as
  // a character error.
  return fixed + (HexDigitValue(head[2]) >= 8 ? kWriteDigits : 0);
}

ParsedFrame ParseFrame(std::string_view body, bool wait_digit) {
  ParsedFrame frame;
  const auto station = RequestStation(body);
  // The frame goes back as it was constructed, since without a station nobody can answer.
  if (!station) return frame;
  frame.station = *station;
  // Read before the checks so that a refusal carries the wait too; a character that is no digit
  // counts as 0.
  if (wait_digit && body.size() > 4) frame.wait_digit = std::max(0, HexDigitValue(body[4]));
  if (!std::all_of(body.begin(), body.end(), IsLineDigit)) {
    return Refuse(frame, kCharacterError);
  }
  // Characters are digits now: a body of 4 or more has its code.
  const uint8_t code =
      body.size() >= 4 ? static_cast<uint8_t>(ParseHex(body.substr(2, 2)).value_or(0)) : 0;
  const Instruction* instruction = body.size() >= 4 ? FindInstruction(code) : nullptr;
  const auto length = RequestLength(body, wait_digit);
  if (!length || body.size() != *length) {
    // An unknown code outranks a wrong length, but a body under 4 characters has no code and gets
    // the protocol error.
    return Refuse(frame, body.size() >= 4 && !instruction ? kInstructionError : kProtocolError);
  }

  // The length matched, so at least the fixed 6 characters are there and the subtraction cannot
  // wrap.
  const std::string_view summed = body.substr(0, body.size() - kSumSize);
  if (ParseHex(body.substr(summed.size())) != ParseHex(SumCheck(summed))) {
    return Refuse(frame, kSumError);
  }
  // Tested after the sum, so an unknown code of the expected length with a wrong sum is reported
  // as a sum error.
  if (!instruction) return Refuse(frame, kInstructionError);

  const std::string_view data = summed.substr(wait_digit ? 5 : 4);
  frame.kind = ParsedFrame::Kind::kRequest;
  frame.request = Request{frame.station, instruction, data.empty() ? 0 : *ParseHex(data), code};
  return frame;
}

std::string DataReply(int station, std::string_view data, std::string_view end) {
  // The sum covers the station and the data, but neither STX nor ETX.
  const std::string summed = ToHex(static_cast<uint32_t>(station), 2) + std::string(data);
  return kStx + summed + kEtx + SumCheck(summed) + std::string(end);
}

std::string AckReply(int station, std::string_view end) {
  return kAck + ToHex(static_cast<uint32_t>(station), 2) + std::string(end);
}

std::string NakReply(int station, char error, std::string_view end) {
  return kNak + ToHex(static_cast<uint32_t>(station), 2) + error + std::string(end);
}

std::string Printable(std::string_view bytes) {
  std::string text;
  // Taken as unsigned, so bytes from 80 hex up compare as 128 to 255 and are shown in hex, not as
  // negative values.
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
