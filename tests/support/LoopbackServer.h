// A TCP server on 127.0.0.1 for one test, on a free port: one connection at a time, bytes taken
// and sent by the test, every wait bounded.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace kv::test {

class LoopbackServer {
 public:
  LoopbackServer();  // listening; throws kv::Error when it cannot
  ~LoopbackServer();
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  uint16_t Port() const;
  std::string Device() const { return "tcp://127.0.0.1:" + std::to_string(Port()); }
  // Takes the next connection waiting, within `waitMs`; false when none came.
  bool Accept(int waitMs);
  // Up to `count` bytes of the connection, waiting at most `waitMs` for each.
  std::string Take(size_t count, int waitMs);
  void Send(const std::string& bytes);
  // Ends the connection; the listening goes on.
  void Hang();

  // A port of 127.0.0.1 that nobody listens on: bound for a moment and let go.
  static uint16_t UnusedPort();

 private:
  struct Native;
  std::unique_ptr<Native> native_;
};

}  // namespace kv::test
