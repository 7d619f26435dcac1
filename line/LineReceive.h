// The read loop both forms of the serial line share: bytes through a terminator, from what
// an earlier read left over first, then from the line until a deadline.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace kv {

// The time a read's deadline is held against.
struct SteadyNow {
  std::chrono::steady_clock::time_point operator()() const {
    return std::chrono::steady_clock::now();
  }
};

// A wait in ms as poll takes it: at most INT32_MAX.
inline int PollMs(int64_t ms) {
  return static_cast<int>(ms < INT32_MAX ? ms : INT32_MAX);
}

// Appends to `reply` the bytes up to and including `terminator`: first from `pending`, then
// from `receive(leftMs, pending)`, which appends what the line gives within leftMs (> 0, the
// time left until `deadline`, rounded up). False once `deadline` has passed without the
// terminator; bytes after it stay in `pending`. `now` tells the time.
template <typename Receive, typename Now = SteadyNow>
bool ReceiveThrough(std::string& pending, char terminator,
                    std::chrono::steady_clock::time_point deadline, std::string& reply,
                    Receive receive, Now now = {}) {
  for (;;) {
    const size_t end = pending.find(terminator);
    if (end != std::string::npos) {
      reply.append(pending, 0, end + 1);
      pending.erase(0, end + 1);
      return true;
    }
    reply += pending;
    pending.clear();
    const int64_t left = std::chrono::ceil<std::chrono::milliseconds>(deadline - now()).count();
    if (left <= 0) return false;
    receive(left, pending);
  }
}

}  // namespace kv
