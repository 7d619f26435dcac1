// The trial start's own line: a pseudo-terminal on POSIX, nothing to open on Windows.
#include "session/TrialLine.h"

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#endif

#include "values/Failure.h"

namespace kvhost {

#ifdef _WIN32

TrialLine::TrialLine() = default;
TrialLine::~TrialLine() = default;

#else

TrialLine::TrialLine() {
  master_ = posix_openpt(O_RDWR | O_NOCTTY);
  if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) {
    const std::string reason = std::strerror(errno);
    if (master_ >= 0) close(master_);
    throw Failure("trial line", "cannot open a pseudo-terminal: " + reason);
  }
  const char* name = ptsname(master_);
  device_ = name ? name : "";
}

TrialLine::~TrialLine() {
  if (master_ >= 0) close(master_);
}

#endif

}  // namespace kvhost
