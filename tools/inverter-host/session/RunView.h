// What a run shows the person and where its commands come from: the plain lines of Monitor, or
// the full-screen view on a terminal.
#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "session/ChannelRunner.h"

namespace kvhost {

// Lines of commands, as InputReader reads them from standard input.
class LineSource {
 public:
  // The next line, waiting at most `timeout`; nothing when none came.
  virtual std::optional<std::string> Next(std::chrono::milliseconds timeout) = 0;
  // True once the input has ended and every line was taken.
  virtual bool Ended() const = 0;
  // Why a line was not read, once each; nothing when none is left.
  virtual std::optional<std::string> NextRefusal() { return std::nullopt; }

 protected:
  ~LineSource() = default;
};

class RunView : public ChannelListener {
 public:
  virtual ~RunView() = default;
  virtual void ShowAll() = 0;
  virtual void ShowDevices() = 0;
  virtual void ShowHelp(const std::string& text) = 0;
  // The view's own command line; null when commands come from standard input.
  virtual LineSource* Input() { return nullptr; }
  // Ends what the view holds of the terminal; what it kept for later goes to the streams.
  virtual void Close() {}
};

}  // namespace kvhost
