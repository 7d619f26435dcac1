// The causes of the changes of a written value in the simulator's record: a write in flight
// with that value, or a reset of the inverter. A change to the value of a write that had already
// been reported failed or expired is a write carried out late.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ValueRecord.h"

namespace kv::soak {

// A write of the soak as the check sees it: when it was asked, and when the kernel's last word
// on it came (acknowledged, or failed for good: expired, refused, dropped).
struct WrittenValue {
  int64_t value = 0;
  int64_t askedUs = 0;
  int64_t settledUs = INT64_MAX;  // still pending at the end: INT64_MAX
  bool acknowledged = false;
  bool refused = false;  // the inverter's NAK A, B or C ended it
};

// A power-on reset of the inverter (its run command cleared) or a restart of its simulator (its
// set frequency 0 as well), somewhere between fromUs and toUs.
struct ResetSpan {
  int64_t fromUs = 0;
  int64_t toUs = 0;
  bool restart = false;
};

struct ChangeFigures {
  int64_t changes = 0;
  int64_t byWrites = 0;             // the value of a write in flight, acknowledged or pending
  int64_t byResets = 0;             // the value a reset or restart leaves
  int64_t takenThoughRefused = 0;   // the value of a write in flight that the inverter refused
  int64_t takenUnacknowledged = 0;  // the value of a write in flight whose acknowledgement was
                                    // lost, later reported expired or dropped
  int64_t late = 0;                 // the value of a write reported failed before the change
  int64_t unexplained = 0;

  ChangeFigures& operator+=(const ChangeFigures& other);
};

// Checks every change of `field` (kSet or kRun) in one station's entries, in time order;
// `notes` gets a line for each late or unexplained change.
ChangeFigures CheckChanges(const std::vector<RecordEntry>& entries, Field field,
                           const std::vector<WrittenValue>& writes,
                           const std::vector<ResetSpan>& resets, std::vector<std::string>& notes);

}  // namespace kv::soak
