// One transaction on the line: each request sent, its reply read through the line's framing,
// judged by the caller, and tried again as the plan's retry count allows.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "hostlibs/kernel/LineClock.h"
#include "hostlibs/kernel/ReplyFraming.h"
#include "line/Line.h"

namespace kv::kernel {

enum class Result {
  kGood,
  kRefused,       // NAK
  kWrongSum,      // a whole reply the driver did not accept
  kIncomplete,    // bytes came, but no whole reply before the time-out
  kTimeout,       // nothing came, or only whole replies of other stations
  kDecodeFailed,  // accepted, but the driver could not decode it
  kLineError,     // the port itself failed
};

const char* ResultText(Result result);

// One request sent and what came back.
struct Attempt {
  std::string request;
  std::string reply;  // every byte read, echo, noise and other stations' replies included
  size_t echoed = 0;  // bytes of `reply` that were the request handed back by the adapter
  Result result = Result::kTimeout;
  char nakCode = 0;   // the error code of a NAK reply; 0 when none was given
  std::string error;  // for kLineError
};

struct Outcome {
  Result result = Result::kTimeout;
  Attempt last;  // the attempt that decided the outcome
  int32_t retries = 0;
};

// The requests of one command, each to be answered in turn.
struct TransactionPlan {
  std::vector<std::string> frames;
  int32_t retries = 0;
  uint32_t timeoutMs = 0;
  // Refusal codes no repeat can mend: the transaction ends at such a refusal. None when empty.
  std::function<bool(char nakCode)> finalRefusal;
};

// Judges the frame read for request `index` (from its frame start on, possibly without its
// terminator): kGood, kRefused, kWrongSum, kIncomplete or kDecodeFailed.
using ReplyJudge = std::function<Result(size_t index, const std::string& frame)>;
using AttemptSeen = std::function<void(const Attempt&)>;

// Runs `plan` on `line`; `seen` is told every attempt, in order. After an attempt without a
// whole reply, `clock` waits the time-out once more, so that a late reply is dropped before
// the next request rather than taken for its answer.
Outcome RunTransaction(Line& line, LineClock& clock, const ReplyFraming& framing,
                       const TransactionPlan& plan, const ReplyJudge& judge,
                       const AttemptSeen& seen);

// The bytes of a request or reply in hexadecimal: "05 30 31 0D".
std::string HexBytes(const std::string& bytes);

}  // namespace kv::kernel
