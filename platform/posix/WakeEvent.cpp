// The wake-up of the POSIX build: a pipe, written by Set() and drained by Wait().
#include "platform/WakeEvent.h"

#include <cerrno>
#include <climits>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include "base/Error.h"

namespace kv {

WakeEvent::WakeEvent() {
  int ends[2];
  if (::pipe(ends) != 0) throw Error("no wake-up: " + ErrnoText(errno));
  for (const int end : ends) {
    ::fcntl(end, F_SETFL, ::fcntl(end, F_GETFL) | O_NONBLOCK);
    ::fcntl(end, F_SETFD, FD_CLOEXEC);
  }
  read_ = ends[0];
  write_ = ends[1];
}

WakeEvent::~WakeEvent() {
  ::close(read_);
  ::close(write_);
}

void WakeEvent::Set() {
  const int saved = errno;  // a signal handler leaves errno as it found it
  const char byte = 1;
  // A full pipe is set already.
  while (::write(write_, &byte, 1) < 0 && errno == EINTR) {
  }
  errno = saved;
}

bool WakeEvent::Wait(int64_t timeoutMs) {
  pollfd end{read_, POLLIN, 0};
  const int timeout = timeoutMs < 0 ? -1 : timeoutMs > INT_MAX ? INT_MAX : int(timeoutMs);
  const int ready = ::poll(&end, 1, timeout);
  if (ready <= 0) return false;
  char bytes[64];
  while (::read(read_, bytes, sizeof bytes) > 0) {
  }
  return true;
}

}  // namespace kv
