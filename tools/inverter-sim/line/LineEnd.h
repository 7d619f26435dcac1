// The simulator's end of the line as the runner drives it: what to wait on, bytes in and out.
#pragma once

#include <poll.h>

#include <cstddef>
#include <string>
#include <vector>

namespace invsim {

// What came of a wait on the line.
enum class LineState {
  kOpen,     // as before
  kNewPeer,  // another client took the line: what was under way is void
  kGone,     // the line closed for good
};

class LineEnd {
 public:
  virtual ~LineEnd() = default;

  // What the first line of output names: the device path, or tcp://HOST:PORT.
  virtual std::string Name() const = 0;
  // Appends the descriptors to wait on; `sending`: bytes wait to go out. Answers how many.
  virtual size_t Watch(std::vector<pollfd>& fds, bool sending) const = 0;
  // After the wait, with this end's entries: appends the bytes that came to `in`.
  virtual LineState Serve(const pollfd* fds, std::string& in) = 0;
  // Writes what goes of `out` now and erases it; drops it all when nobody is there to read.
  virtual void Send(std::string& out) = 0;
};

}  // namespace invsim
