// The line on a pseudo-terminal or a serial device.
#include "line/SerialEnd.h"

#include <unistd.h>

#include <cerrno>
#include <iostream>

namespace invsim {

// Moves bytes between one open descriptor and the caller's strings, driven by poll. Watch adds a
// single entry, Serve expects that entry as fds[0] and reads once from it, and Send writes until
// the string is empty or a write takes nothing.
size_t SerialEnd::Watch(std::vector<pollfd>& fds, bool sending) const {
  fds.push_back({line_.fd(), static_cast<short>(POLLIN | (sending ? POLLOUT : 0)), 0});
  return 1;
}

LineState SerialEnd::Serve(const pollfd* fds, std::string& in) {
  if (!(fds[0].revents & (POLLIN | POLLERR | POLLHUP))) return LineState::kOpen;
  char buffer[256];
  const ssize_t n = read(line_.fd(), buffer, sizeof(buffer));
  if (n > 0) {
    // At most 256 bytes are taken per call; with level-triggered poll, the rest is reported again
    // next time.
    in.append(buffer, static_cast<size_t>(n));
  } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
    std::cerr << "inverter-sim: line " << line_.path() << " closed\n";
    return LineState::kGone;
  }
  return LineState::kOpen;
}

void SerialEnd::Send(std::string& out) {
  while (!out.empty()) {
    const ssize_t n = write(line_.fd(), out.data(), out.size());
    if (n <= 0) return;  // full: poll for room
    out.erase(0, static_cast<size_t>(n));
  }
}

}  // namespace invsim
