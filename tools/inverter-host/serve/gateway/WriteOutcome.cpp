// The outcome of a write from the kernel's tag record: the one place that reads write states.
#include "serve/gateway/WriteOutcome.h"

#include <cmath>

#include "values/NakMeanings.h"

namespace kvhost {
namespace {

// The code of "refused (NAK C)" in a write message; 0 when none.
char NakCodeIn(const std::string& message) {
  // The code is the single character after "NAK ". In "refused (NAK C)" the match starts at 9, so
  // the code is at 13. A message that ends right after "NAK " gives 0, the same as one without a
  // NAK.
  const size_t at = message.find("NAK ");
  if (at == std::string::npos || at + 4 >= message.size()) return 0;
  return message[at + 4];
}

WriteOutcome Make(WriteResult result, const std::string& message, char code = 0) {
  WriteOutcome outcome;
  outcome.result = result;
  outcome.message = message;
  outcome.nakCode = code;
  return outcome;
}

}  // namespace

const char* WriteResultName(WriteResult result) {
  switch (result) {
    case WriteResultAcknowledged:
      return "acknowledged";
    case WriteResultRefused:
      return "refused";
    case WriteResultOutOfRange:
      return "out of range";
    case WriteResultExpired:
      return "expired";
    case WriteResultFailed:
      return "failed";
    case WriteResultNotAllowed:
      return "not allowed";
  }
  // Reached only for a value outside the enumerators. The switch has no default, so a compiler can
  // warn when a new result is not named here.
  return "failed";
}

// The order of the checks matters: a refusal means the kernel queued nothing, so the record says
// nothing about this write. Only a record with a name and with the value asked for is then read
// for its write state.
WriteOutcome OutcomeOf(const std::string& refusal, const KvTagRecord& record, double asked) {
  if (!refusal.empty()) return Make(WriteResultFailed, refusal);
  if (record.name[0] == '\0')
    return Make(WriteResultFailed, "the tag is not in the kernel's table");
  // The record holds one written value, so a different one there belongs to another write, whose
  // state must not be reported as this one's. The tolerance absorbs rounding in the doubles.
  if (std::fabs(record.writeValue - asked) > 1e-9)
    return Make(WriteResultFailed, "replaced by a newer write of the tag before it went out");
  const std::string message = record.writeMessage;
  switch (record.writeState) {
    case KV_WRITE_DONE:
      return Make(WriteResultAcknowledged, "acknowledged");
    // Leaves the switch because a refusal needs its NAK code read from the message first.
    case KV_WRITE_REFUSED:
      break;
    case KV_WRITE_EXPIRED:
      return Make(WriteResultExpired, message.empty() ? "expired" : message);
    case KV_WRITE_FAILED:
      // Still queued: the kernel sends it again until it is acknowledged or expires.
      return Make(WriteResultFailed, message.empty() ? "not acknowledged yet" : message);
    default:
      return Make(WriteResultFailed, message.empty() ? "not sent" : message);
  }
  if (const char code = NakCodeIn(message)) {
    const std::string meaning = NakMeaning(code);
    const std::string text = "refused by the inverter (NAK " + std::string(1, code) +
                             (meaning.empty() ? "" : ": ") + meaning + ")";
    // Code C becomes "out of range", any other code "refused"; both keep the code so that
    // OutcomeJson can add it and its meaning.
    return Make(code == 'C' ? WriteResultOutOfRange : WriteResultRefused, text, code);
  }
  return Make(WriteResultRefused, message.empty() ? "refused by the inverter" : message);
}

bool Settled(const KvTagRecord& record) {
  // A failed write is not settled, although OutcomeOf already gives WriteResultFailed for it: a
  // later look at the record may still find it done, refused or expired.
  return record.writeState != KV_WRITE_PENDING && record.writeState != KV_WRITE_FAILED;
}

}  // namespace kvhost
