// What became of a write the gateway asked for, as its services answer it.
#pragma once

#include <cstdint>
#include <string>

#include "host/KernelTable.h"

namespace kvhost {

enum WriteResult : uint8_t {
  WriteResultAcknowledged = 0,  // the inverter took it
  WriteResultRefused = 1,       // the inverter refused it (NAK); `nakCode` says why
  WriteResultOutOfRange = 2,    // the driver or the inverter found the value out of range
  WriteResultExpired = 3,       // no answer within the write's expiry
  WriteResultFailed = 4,        // not sent or not answered (line, device not polled, queue)
  WriteResultNotAllowed = 5,    // the gateway's write permissions exclude it
};

struct WriteOutcome {
  WriteResult result = WriteResultFailed;
  char nakCode = 0;     // 'A'.. for a refusal by NAK
  std::string message;  // for people: the reason, with the NAK's meaning

  bool Acknowledged() const { return result == WriteResultAcknowledged; }
};

// The outcome a write pass left in the tag's record; `refusal` is the kernel's reason when it
// did not queue the write at all; `asked` the raw value asked for.
WriteOutcome OutcomeOf(const std::string& refusal, const KvTagRecord& record, double asked);
// False while the kernel still holds the write (queued, or failed on the line and sent again).
bool Settled(const KvTagRecord& record);
// "acknowledged", "refused", "out of range", "expired", "failed", "not allowed".
const char* WriteResultName(WriteResult result);

}  // namespace kvhost
