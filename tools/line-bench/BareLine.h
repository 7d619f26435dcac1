// The floor of a polled line's CPU: the serial line's system calls of a steady transaction
// alone, with no driver, kernel or host program around them.
#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace linebench {

struct BareLineResult {
  int transactions = 0;
  int whole = 0;  // replies whole at the learned end, taken with one wake-up
  double seconds = 0;
  double cpuSeconds = 0;  // the polling thread's processor time
  long wakeUps = 0;       // its voluntary context switches
};

// The read requests of the example's scan of two inverters (stations 1 and 2: codes 6F, 70,
// 71, 74, 7A, 7B, waiting time 5).
std::vector<std::string> ExampleScanRequests();

// Polls `requests` in turn on the serial device `device` for `window` after one round that
// learns each reply's end, as the host's serial line does in a steady transaction: a read that
// drops stale input, the request's write, one sleep to the reply's learned end and one read;
// a reply not whole then is waited for with poll and its end learned again.
BareLineResult BareLinePoll(const std::string& device, const std::vector<std::string>& requests,
                            std::chrono::seconds window);

}  // namespace linebench
