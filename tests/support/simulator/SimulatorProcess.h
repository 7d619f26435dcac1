// The inverter simulator as a child process: its control commands on a pipe, its line on a
// pseudo-terminal opened raw, one request and its reply at a time.
#pragma once

#include <sys/types.h>

#include <cstdio>
#include <string>

namespace kv::test {

class SimulatorProcess {
 public:
  SimulatorProcess();
  ~SimulatorProcess();
  SimulatorProcess(const SimulatorProcess&) = delete;
  SimulatorProcess& operator=(const SimulatorProcess&) = delete;

  // Sends one control command and waits for its closing "ok" or "err" line, which it returns.
  std::string Control(const std::string& command);
  // Writes a request and reads the reply up to its CR; empty when none comes in time.
  std::string Transact(const std::string& request);

 private:
  std::string ReadLine();

  pid_t child_ = -1;
  FILE* commands_ = nullptr;
  FILE* answers_ = nullptr;
  int line_ = -1;
};

}  // namespace kv::test
