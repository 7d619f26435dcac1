// The Modbus TCP server of the gateway (libmodbus): the unit identifier selects the inverter,
// reads are answered from the gateway's view, writes wait for their outcome.
#pragma once

#include <atomic>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "serve/gateway/Gateway.h"
#include "serve/gateway/ServeSettings.h"
#include "serve/gateway/Service.h"

namespace kvhost {

class ModbusService final : public Service {
 public:
  ModbusService(Gateway& gateway, const ServeSettings& settings);
  ~ModbusService() override;

  std::string Name() const override { return "modbus " + listen_.Text(); }
  void Start() override;
  void Stop() override;

 private:
  struct Connection {
    int socket = -1;
    std::string peer;
    std::thread thread;
    std::atomic<bool> done{false};
  };
  void Accept();
  void Reap(bool all);
  void Serve(Connection& connection);

  Gateway& gateway_;
  const Endpoint listen_;
  const int maxClients_;
  const int idleSeconds_;
  const WritePermissions writes_;
  int listener_ = -1;
  int wake_[2] = {-1, -1};  // a byte on it ends the accepting thread
  std::thread acceptor_;
  std::mutex mutex_;
  std::list<std::unique_ptr<Connection>> connections_;
  bool limitSaid_ = false;
};

}  // namespace kvhost
