// The inverter simulator as a child process: its control commands on a pipe, its line on a
// pseudo-terminal. Either the test opens the line raw and makes one request and its reply at a
// time, or it leaves the line to a driver kernel, which opens it by its path.
#pragma once

#include <sys/types.h>

#include <cstdio>
#include <string>
#include <vector>

namespace kv::test {

class SimulatorProcess {
 public:
  enum class LineUse { kOpenHere, kLeaveClosed };

  // `options` go to the program after the stations, e.g. {"--link", path}. With
  // {"--tcp", "127.0.0.1:0"} (and kLeaveClosed) the line is a free TCP port: Path() is then
  // "tcp://127.0.0.1:PORT".
  explicit SimulatorProcess(LineUse use = LineUse::kOpenHere, const char* stations = "1,2",
                            const std::vector<std::string>& options = {});
  ~SimulatorProcess();
  SimulatorProcess(const SimulatorProcess&) = delete;
  SimulatorProcess& operator=(const SimulatorProcess&) = delete;

  // The pseudo-terminal the simulated inverters answer on, or their tcp:// address.
  const std::string& Path() const { return path_; }
  // Sends one control command and waits for its closing "ok" or "err" line, which it returns;
  // the lines before it go to `lines` when given.
  std::string Control(const std::string& command, std::vector<std::string>* lines = nullptr);
  // The simulator's state line of one station ("station 1 mode 0 run stop set 0 out 0 ...").
  std::string Status(int station);
  // Writes a request and reads the reply up to its CR; empty when none comes in time.
  std::string Transact(const std::string& request);

 private:
  std::string ReadLine();

  pid_t child_ = -1;
  FILE* commands_ = nullptr;
  FILE* answers_ = nullptr;
  std::string path_;
  int line_ = -1;
};

}  // namespace kv::test
