// The baseline: a simple client that sleeps a fixed time after each request and then takes
// what has arrived; while the reply is not complete it sleeps the same time again.
#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace linebench {

struct PollResult {
  int transactions = 0;
  int complete = 0;  // replies that arrived whole (up to their CR)
  int sleeps = 0;
  double seconds = 0;
};

// Opens the serial device `device` raw, non-blocking, at 19200 baud 8E2; throws
// std::runtime_error naming it when it cannot.
int OpenRaw(const std::string& device);

// Sends `requests` in turn, `rounds` times, on the serial device `device`.
PollResult FixedSleepPoll(const std::string& device, const std::vector<std::string>& requests,
                          int rounds, std::chrono::milliseconds sleep);

}  // namespace linebench
