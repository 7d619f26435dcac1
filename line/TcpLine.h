// A line over TCP to a serial device server: the port's device is "tcp://HOST:PORT".
#pragma once

#include <cstdint>
#include <string>

#include "line/Line.h"

namespace kv {

class TcpLine final : public Line {
 public:
  static constexpr uint32_t kConnectTimeoutMs = 3000;

  // Connects to the server `device` names for the port `port`; throws kv::Error naming both and
  // the reason when the device text is none, the host is not found, or no connection comes
  // within `connectTimeoutMs`.
  TcpLine(const std::string& port, const std::string& device,
          uint32_t connectTimeoutMs = kConnectTimeoutMs);
  ~TcpLine() override;
  TcpLine(const TcpLine&) = delete;
  TcpLine& operator=(const TcpLine&) = delete;

  // Discards kept bytes and what has been received without waiting for more.
  void DropInput() override;
  // Hands `frame` to the connection; the reply deadline counts from then. Throws kv::Error once
  // the connection is lost.
  void Write(const std::string& frame) override;
  // As the serial line reads; throws kv::Error when the other end closes the connection.
  bool ReadUntil(char terminator, uint32_t timeoutMs, std::string& reply) override;
  std::string Name() const override;

 private:
  struct Native;
  std::string port_;
  std::string device_;
  Native* native_ = nullptr;
};

}  // namespace kv
