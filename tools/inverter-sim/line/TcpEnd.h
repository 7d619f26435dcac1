// The line served on TCP, as a serial device server in raw TCP server mode serves its port.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "line/LineEnd.h"

namespace invsim {

// Where --tcp listens: an IPv4 address (or localhost) and a port, 0 for any free one.
struct TcpAddress {
  std::string host;
  uint16_t port = 0;
};

// Reads "HOST:PORT"; throws std::invalid_argument.
TcpAddress ParseTcpAddress(std::string_view text);

// One client at a time: a new connection takes the line from the one before, which may have
// died without a word, and a client that closes leaves the line to the next.
class TcpEnd : public LineEnd {
 public:
  // Listens at once; throws std::system_error.
  explicit TcpEnd(const TcpAddress& address);
  TcpEnd(const TcpEnd&) = delete;
  TcpEnd& operator=(const TcpEnd&) = delete;
  ~TcpEnd() override;

  std::string Name() const override;
  size_t Watch(std::vector<pollfd>& fds, bool sending) const override;
  LineState Serve(const pollfd* fds, std::string& in) override;
  void Send(std::string& out) override;

 private:
  void Drop(const char* why);
  bool Accept();

  int listener_ = -1;
  int client_ = -1;
  std::string host_;
  uint16_t port_ = 0;
};

}  // namespace invsim
