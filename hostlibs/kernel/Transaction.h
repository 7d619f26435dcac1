// One command on the line: each request sent, its reply read, checked and decoded by the
// driver, and tried again as the command's retry count allows.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "host/DrEvent.h"
#include "hostlibs/kernel/HostCommand.h"
#include "platform/SerialLine.h"

namespace kv::kernel {

enum class Result {
  kGood,
  kRefused,       // NAK
  kWrongSum,      // a whole reply the driver did not accept
  kIncomplete,    // bytes came, but no whole reply before the time-out
  kTimeout,       // nothing came
  kDecodeFailed,  // accepted, but the driver could not decode it
  kLineError,     // the port itself failed
};

const char* ResultText(Result result);

// One request sent and what came back.
struct Attempt {
  std::string request;
  std::string reply;  // with any noise ahead of the frame
  Result result = Result::kTimeout;
  char nakCode = 0;   // the error code of a NAK reply; 0 when none was given
  std::string error;  // for kLineError
};

struct Outcome {
  Result result = Result::kTimeout;
  Attempt last;  // the attempt that decided the outcome
  int32_t retries = 0;
};

// The reply time-out a command gets when the driver gave it none.
inline constexpr int32_t kFallbackTimeoutMs = 500;

// Runs `command` on `line`; `seen` is told every attempt, in order.
Outcome RunCommand(SerialLine& line, IDrEvent& sink, HostCommand& command,
                   const std::function<void(const Attempt&)>& seen);

// The bytes of a request or reply in hexadecimal: "05 30 31 0D".
std::string HexBytes(const std::string& bytes);

}  // namespace kv::kernel
