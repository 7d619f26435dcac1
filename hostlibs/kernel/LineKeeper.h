// The channel's line: opened at set-up, closed after a failure with its reason, and opened
// again at the start of each scan and write pass until it opens.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "line/Line.h"

namespace kv::kernel {

class LineKeeper {
 public:
  using Logger = std::function<void(const std::string&)>;

  LineKeeper(LineOpener& opener, std::string port, std::string device, SerialSettings settings,
             Logger log);

  // Opens the line; throws kv::Error naming the port and the reason.
  void Open();
  // Opens a closed line again; a reason that differs from the last one is logged once. True
  // when the line is open.
  bool Reopen();
  // Closes the line after a failure of it.
  void Close(const std::string& reason);

  // The open line, or null.
  Line* Get() const { return line_.get(); }
  // Why the line is closed: "the line is closed: ..."; empty while it is open.
  const std::string& Problem() const { return problem_; }
  const std::string& Port() const { return port_; }
  const std::string& Device() const { return device_; }
  // How often the line opened again after it was closed.
  unsigned Reopenings() const { return reopenings_; }

 private:
  LineOpener& opener_;
  const std::string port_;
  const std::string device_;
  const SerialSettings settings_;
  Logger log_;
  std::unique_ptr<Line> line_;
  std::string problem_;
  unsigned reopenings_ = 0;
};

// Opens the line a port's device names: a serial device, or "tcp://HOST:PORT" over TCP.
class SerialLineOpener final : public LineOpener {
 public:
  std::unique_ptr<Line> Open(const std::string& port, const std::string& device,
                             const SerialSettings& settings) override;
};

}  // namespace kv::kernel
