// Request bodies read as an inverter checks them, and the reply frames.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "stations/Instructions.h"

namespace invsim {

inline constexpr char kStx = '\x02';
inline constexpr char kEtx = '\x03';
inline constexpr char kEnq = '\x05';
inline constexpr char kAck = '\x06';
inline constexpr char kLf = '\x0A';
inline constexpr char kCr = '\x0D';
inline constexpr char kNak = '\x15';

// Error codes an inverter sends after NAK.
inline constexpr char kRetriesExceeded = '0';  // more consecutive errors than Pr.121 allows
inline constexpr char kSumError = '2';
inline constexpr char kProtocolError = '3';
inline constexpr char kCharacterError = '7';
inline constexpr char kModeError = 'A';
inline constexpr char kInstructionError = 'B';
inline constexpr char kRangeError = 'C';

// Highest station number an inverter can have.
inline constexpr int kMaxStation = 31;

// A well-formed request.
struct Request {
  int station = 0;
  const Instruction* instruction = nullptr;
  uint32_t data = 0;
  uint8_t code = 0;  // as sent; within a block of codes, beyond the instruction's own
};

// What the characters after ENQ ask for.
struct ParsedFrame {
  enum class Kind {
    kBroken,   // no station can be told: nobody answers
    kError,    // the addressed station answers NAK with `error`
    kRequest,  // the addressed station answers `request`
  };
  Kind kind = Kind::kBroken;
  int station = -1;
  int wait_digit = 0;  // 10 ms units the station waits before replying, when sent
  char error = 0;
  Request request;
};

// The station a request body names in its first 2 characters, written as the inverters write
// digits (0-9, A-F); nullopt when they do not name one.
std::optional<int> RequestStation(std::string_view body);

// Length of a request body (station, instruction code, the waiting digit if sent, data, sum
// check) once its first 4 characters tell it: reads carry no data, the run command 2 digits,
// the other writes 4. nullopt while fewer than 4 characters are in.
std::optional<size_t> RequestLength(std::string_view head, bool wait_digit);

// Checks a request body in the order an inverter does: station, characters, length, sum,
// instruction, data. An instruction code the inverters do not know is refused (B) at its
// length, after the sum, or when the request ends before it. `wait_digit`: whether the body carries
// the waiting-time digit.
ParsedFrame ParseFrame(std::string_view body, bool wait_digit = true);

// STX, station, data, ETX, sum check of station and data, `end`.
std::string DataReply(int station, std::string_view data, std::string_view end = "\r");

// ACK, station, `end`.
std::string AckReply(int station, std::string_view end = "\r");

// NAK, station, error code, `end`.
std::string NakReply(int station, char error, std::string_view end = "\r");

// Bytes with control characters spelt out (<ENQ>, <CR>, <xx>) for logs.
std::string Printable(std::string_view bytes);

}  // namespace invsim
