// How a failed transaction is named in the answers.
#include "hostlibs/kernel/FailureText.h"

namespace kv::kernel {

// Builds the wording of failures: one function names a single outcome, adding the NAK code or line
// error where there is one, and the other joins finished failure texts onto an answer.
std::string FailureReason(const Outcome& outcome) {
  std::string reason = ResultText(outcome.result);
  if (outcome.result == Result::kRefused && outcome.last.nakCode)
    reason = std::string("refused (NAK ") + outcome.last.nakCode + ")";
  if (outcome.result == Result::kLineError) reason += ": " + outcome.last.error;
  return reason;
}

std::string WithFailures(std::string text, const std::vector<std::string>& failures) {
  // Only the first failure gets the heading: "2 writes sent, 0 acknowledged" with failures a and b
  // ends in "; failed: a; b".
  for (size_t i = 0; i < failures.size(); ++i) text += (i ? "; " : "; failed: ") + failures[i];
  return text;
}

}  // namespace kv::kernel
