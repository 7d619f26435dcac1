// Opening, closing and reopening the channel's line.
#include "hostlibs/kernel/LineKeeper.h"

#include <string>
#include <utility>

#include "line/DeviceLine.h"

namespace kv::kernel {

// Takes one line through its cycle of open, closed after a failure and opened again, with problem_
// holding the reason while it is closed. Open lets the opener's exception through to its caller,
// whereas Reopen catches it and returns false, so a pass can go on and a later one can try again.
// The opener is held by reference and must outlive this object.
LineKeeper::LineKeeper(LineOpener& opener, std::string port, std::string device,
                       SerialSettings settings, Logger log)
    : opener_(opener),
      port_(std::move(port)),
      device_(std::move(device)),
      settings_(settings),
      log_(std::move(log)) {}

void LineKeeper::Open() {
  line_ = opener_.Open(port_, device_, settings_);
  // Reached only when the opener did not throw, so a failed try leaves the old reason for Reopen
  // to compare with.
  problem_.clear();
}

bool LineKeeper::Reopen() {
  if (line_) return true;
  try {
    Open();
    ++reopenings_;
    log_("opened " + port_ + " again (" + device_ + "), reopening " + std::to_string(reopenings_));
    return true;
  } catch (const std::exception& failure) {
    const std::string reason = std::string("the line is closed: ") + failure.what();
    // Ten tries failing for the same reason leave one log line; a different reason is logged
    // again.
    if (reason != problem_) log_(reason);
    problem_ = reason;
    return false;
  }
}

void LineKeeper::Close(const std::string& reason) {
  // Destroys the line, so a pointer taken from Get() earlier must not be used after this.
  line_.reset();
  problem_ = "the line is closed: " + reason;
  log_("closed " + port_ + " after a line failure: " + reason);
}

std::unique_ptr<Line> SerialLineOpener::Open(const std::string& port, const std::string& device,
                                             const SerialSettings& settings) {
  return OpenDeviceLine(port, device, settings);
}

}  // namespace kv::kernel
