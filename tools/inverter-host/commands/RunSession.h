// The run of channels that `run` and `serve` share: libraries loaded, channels opened, one
// runner thread per channel, input commands and signals, the driver freed at the end.
#pragma once

#include <memory>
#include <vector>

#include "cli/Arguments.h"
#include "session/ChannelRunner.h"

namespace kvhost {

// What a command adds to the shared run.
class SessionHooks {
 public:
  // Before the project file is written: the channels may take more tags.
  virtual void Prepare(std::vector<Channel>& channels) = 0;
  // The listener the runners report to; it passes on to `monitor`.
  virtual ChannelListener& Listener(ChannelListener& monitor) = 0;
  // Before the runners start; may throw to end the run.
  virtual void Starting(const std::vector<std::unique_ptr<ChannelRunner>>& runners) = 0;
  // After every runner ended and freed its driver.
  virtual void Stopped() = 0;

 protected:
  ~SessionHooks() = default;
};

// Runs the channels named by the operands with the options of `run` (--driver, --host-libs,
// --trend, --scans, --every, --port, --log-dir, --watch, --no-input, --verbose-log); answers
// the exit status.
int RunSession(const Arguments& arguments, SessionHooks* hooks);

}  // namespace kvhost
