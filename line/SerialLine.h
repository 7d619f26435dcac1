// A serial line opened by port name: its settings, request frames out, replies in.
#pragma once

#include <cstdint>
#include <string>

#include "line/Line.h"
#include "line/SerialSettings.h"

namespace kv {

// The device a port name opens when nothing maps it elsewhere: on Windows "\\.\COM1" for
// "COM1"; on POSIX a name holding "/" is the path itself and "COMn" is "/dev/ttyS<n-1>".
std::string DefaultSerialDevice(const std::string& port);

class SerialLine final : public Line {
 public:
  // Opens `device` for the port `port` with `settings`; throws kv::Error naming both and the
  // system's reason when the device cannot be opened or refuses the settings.
  SerialLine(const std::string& port, const std::string& device, const SerialSettings& settings);
  ~SerialLine() override;
  SerialLine(const SerialLine&) = delete;
  SerialLine& operator=(const SerialLine&) = delete;

  // Discards what was received and not yet read.
  void DropInput() override;
  // Sends `frame` and returns once it has left; the reply deadline counts from then.
  void Write(const std::string& frame) override;
  // Appends received bytes to `reply` up to and including `terminator`; stops without it
  // `timeoutMs` after the end of the last Write. True when the terminator came.
  bool ReadUntil(char terminator, uint32_t timeoutMs, std::string& reply) override;
  std::string Name() const override;

  const std::string& Port() const { return port_; }
  const std::string& Device() const { return device_; }

 private:
  struct Native;
  std::string port_;
  std::string device_;
  Native* native_ = nullptr;
};

}  // namespace kv
