// The line on a pseudo-terminal or a serial device.
#pragma once

#include "line/Line.h"
#include "line/LineEnd.h"

namespace invsim {

class SerialEnd : public LineEnd {
 public:
  explicit SerialEnd(Line line) : line_(std::move(line)) {}

  const Line& line() const { return line_; }

  std::string Name() const override { return line_.path(); }
  size_t Watch(std::vector<pollfd>& fds, bool sending) const override;
  LineState Serve(const pollfd* fds, std::string& in) override;
  void Send(std::string& out) override;

 private:
  Line line_;
};

}  // namespace invsim
