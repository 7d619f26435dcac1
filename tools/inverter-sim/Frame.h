#pragma once

#include <string>
#include <string_view>

#include "Instructions.h"

namespace invsim {

inline constexpr char kStx = '\x02';
inline constexpr char kEtx = '\x03';
inline constexpr char kEnq = '\x05';
inline constexpr char kAck = '\x06';
inline constexpr char kCr = '\x0D';
inline constexpr char kNak = '\x15';

// Error codes an inverter sends after NAK.
inline constexpr char kSumError = '2';
inline constexpr char kProtocolError = '3';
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
};

// What the characters between ENQ and CR ask for.
struct ParsedFrame {
  enum class Kind {
    kBroken,   // no station can be told: nobody answers
    kError,    // the addressed station answers NAK with `error`
    kRequest,  // the addressed station answers `request`
  };
  Kind kind = Kind::kBroken;
  int station = -1;
  int wait_digit = 0;  // 10 ms units the station waits before replying
  char error = 0;
  Request request;
};

// Checks a request body in the order an inverter does: station, sum, instruction, waiting
// time, data.
ParsedFrame ParseFrame(std::string_view body);

// STX, station, data, ETX, sum check of station and data, CR.
std::string DataReply(int station, std::string_view data);

// ACK, station, CR.
std::string AckReply(int station);

// NAK, station, error code, CR.
std::string NakReply(int station, char error);

// Bytes with control characters spelt out (<ENQ>, <CR>, <xx>) for logs.
std::string Printable(std::string_view bytes);

}  // namespace invsim
