// A service of the gateway: something that serves the channels' tags to the outside.
#pragma once

#include <string>

namespace kvhost {

// The gateway starts each service after the channels are set up and before they poll, and
// stops it after they ended. Start throws Failure when the service cannot run (a port taken, a
// broker refused); Stop must return within a bounded time and may be called without Start.
class Service {
 public:
  virtual ~Service() = default;
  virtual std::string Name() const = 0;  // for messages: "modbus 127.0.0.1:1502"
  virtual void Start() = 0;
  virtual void Stop() = 0;
};

}  // namespace kvhost
