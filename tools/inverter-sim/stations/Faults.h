// The ways a station misbehaves, and how they spoil its replies.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/Clock.h"

namespace invsim {

enum class FaultKind { kNoReply, kBadSum, kNak, kShort, kGarbage, kTrail, kDelay };

// One way a station misbehaves. Text form: KIND[=ARG][*TIMES], e.g. "nak=C", "delay=200*3".
struct Fault {
  FaultKind kind = FaultKind::kNoReply;
  int arg = 0;    // NAK code character, bytes kept or sent, or milliseconds
  int times = 0;  // requests it still spoils; 0 means until cleared
};

// Reads the text form; throws std::invalid_argument with a readable message.
Fault ParseFault(std::string_view text);
std::string FormatFault(const Fault& fault);

// A reply after the station's faults have spoilt it.
struct SpoiltReply {
  std::string bytes;
  Micros delay{0};
};

// The faults set on one station.
class FaultSet {
 public:
  // Replaces any fault of the same kind.
  void Add(const Fault& fault);
  void Clear() { faults_.clear(); }
  bool empty() const { return faults_.empty(); }
  std::string Describe() const;
  // Whether a NAK fault is set: the station then refuses the request and carries none of it out.
  bool Refuses() const;

  // Applies every fault to the station's reply, which ends in `end`, and counts the limited
  // ones down.
  SpoiltReply Apply(std::string reply, int station, std::string_view end = "\r");

 private:
  std::vector<Fault> faults_;
};

}  // namespace invsim
