// inverter-host run: polls channels through the driver, each on its own thread.
#include <atomic>
#include <chrono>
#include <csignal>
#include <memory>
#include <thread>

#include "Arguments.h"
#include "ChannelRunner.h"
#include "ChannelSource.h"
#include "Commands.h"
#include "Failure.h"
#include "HostLibrary.h"
#include "InputCommands.h"
#include "InputReader.h"
#include "Kernel.h"
#include "Monitor.h"
#include "ProjectFile.h"
#include "RunSession.h"
#include "TagFormat.h"

namespace kvhost {
namespace {

using Clock = std::chrono::steady_clock;
using Runners = std::vector<std::unique_ptr<ChannelRunner>>;

volatile std::sig_atomic_t interrupted = 0;

extern "C" void OnInterrupt(int) {
  interrupted = 1;
}

void SetPorts(const Arguments& arguments, const std::vector<Channel>& channels,
              const Kernel& kernel) {
  for (const Channel& channel : channels)
    if (!channel.devicePath.empty())
      kernel.Set("KORVADINE_PORT_" + PortName(channel.block), channel.devicePath);
  for (const std::string& port : arguments.Values("--port")) {
    const size_t equals = port.find('=');
    if (equals == 0 || equals == std::string::npos || equals + 1 == port.size())
      throw UsageError("--port " + port + ": expected NAME=DEVICE, e.g. COM1=/dev/ttyUSB0");
    kernel.Set("KORVADINE_PORT_" + port.substr(0, equals), port.substr(equals + 1));
  }
  if (arguments.Has("--log-dir")) kernel.Set("KORVADINE_LOG_DIR", arguments.Value("--log-dir"));
  if (arguments.Has("--verbose-log")) kernel.Set("KORVADINE_LOG_LEVEL", "verbose");
}

// The state of the command script: commands held by "wait" or "scans".
struct Script {
  Clock::time_point holdUntil;
  std::vector<int> scanTargets;  // per runner; empty when not waiting for scans
};

bool AllFinished(const Runners& runners) {
  for (const auto& runner : runners)
    if (!runner->Finished()) return false;
  return true;
}

bool Held(Script& script, const Runners& runners) {
  if (Clock::now() < script.holdUntil) return true;
  for (size_t i = 0; i < script.scanTargets.size(); ++i)
    if (!runners[i]->Finished() && runners[i]->Scans() < script.scanTargets[i]) return true;
  script.scanTargets.clear();
  return false;
}

void WriteTag(const InputCommand& command, const Runners& runners, Monitor& monitor) {
  for (const auto& runner : runners) {
    if (!runner->HasTag(command.tag)) continue;
    const std::string raw = RawValue(runner->AddressOf(command.tag), command.value);
    runner->Write(command.tag, raw.empty() ? command.value : raw);
    return;
  }
  monitor.OnFailure("write " + command.tag + ": no such tag in the channels run");
}

// Carries out one line of input; false when it ends the run.
bool Execute(const std::string& line, Script& script, const Runners& runners, Monitor& monitor) {
  InputCommand command;
  try {
    command = ParseInput(line);
  } catch (const UsageError& e) {
    monitor.OnFailure("input '" + line + "': " + e.what());
    return true;
  }
  if (command.kind != InputKind::Nothing) monitor.OnMessage("> " + line);
  switch (command.kind) {
    case InputKind::Write:
      WriteTag(command, runners, monitor);
      break;
    case InputKind::Wait:
      script.holdUntil =
          Clock::now() + std::chrono::milliseconds(static_cast<long>(command.seconds * 1000));
      break;
    case InputKind::WaitScans:
      script.scanTargets.clear();
      for (const auto& runner : runners)
        script.scanTargets.push_back(runner->Scans() + command.scans);
      break;
    case InputKind::Show:
      monitor.ShowAll();
      break;
    case InputKind::Devices:
      monitor.ShowDevices();
      break;
    case InputKind::Help:
      monitor.OnMessage(InputHelp());
      break;
    case InputKind::Quit:
      return false;
    case InputKind::Nothing:
      break;
  }
  return true;
}

void Supervise(const Runners& runners, Monitor& monitor, InputReader* input) {
  Script script;
  constexpr auto kTick = std::chrono::milliseconds(50);
  while (!interrupted && !AllFinished(runners)) {
    if (!input || Held(script, runners)) {
      std::this_thread::sleep_for(kTick);
      continue;
    }
    if (std::optional<std::string> line = input->Next(kTick)) {
      if (!Execute(*line, script, runners, monitor)) return;
    } else if (input->Ended()) {
      monitor.OnMessage("end of input");
      return;
    }
  }
  if (interrupted) monitor.OnMessage("interrupted");
}

std::vector<std::string> WatchList(const std::string& text) {
  std::vector<std::string> names;
  size_t start = 0;
  while (start < text.size()) {
    size_t comma = text.find(',', start);
    if (comma == std::string::npos) comma = text.size();
    if (comma > start) names.push_back(text.substr(start, comma - start));
    start = comma + 1;
  }
  return names;
}

}  // namespace

int RunCommand(const Args& args) {
  const Arguments arguments(args,
                            {"--driver", "--host-libs", "--trend", "--scans", "--every", "--port",
                             "--log-dir", "--watch"},
                            {"--no-input", "--verbose-log"}, {"--port"});
  if (arguments.Operands().empty()) throw UsageError("run needs at least one CHANNEL");
  if (arguments.Has("--no-input") && !arguments.Has("--scans"))
    throw UsageError("--no-input needs --scans (or the run would only end on Ctrl-C)");
  return RunSession(arguments, nullptr);
}

int RunSession(const Arguments& arguments, SessionHooks* hooks) {
  const int scans = static_cast<int>(arguments.Number("--scans", 0, 1));
  const int every = static_cast<int>(arguments.Number("--every", 1, 0));

  const std::string hostLibs = arguments.Value("--host-libs");
  const std::unique_ptr<HostLibrary> memoryManager = LoadMemoryManager(hostLibs);
  const Kernel kernel(hostLibs);
  const DriverLibrary driver(arguments.Value("--driver", DefaultDriverPath()));
  std::vector<Channel> channels;
  for (const std::string& path : arguments.Operands())
    channels.push_back(OpenChannel(path, driver, hostLibs));
  if (hooks) hooks->Prepare(channels);
  const ProjectFile project(channels);
  kernel.Set("KORVADINE_PROJECT", project.Path());
  SetPorts(arguments, channels, kernel);

  std::unique_ptr<Trend> trend;
  if (arguments.Has("--trend")) trend = std::make_unique<Trend>(arguments.Value("--trend"));
  Monitor monitor(every, WatchList(arguments.Value("--watch")), std::move(trend));
  ChannelListener& listener = hooks ? hooks->Listener(monitor) : monitor;
  Runners runners;
  for (size_t i = 0; i < channels.size(); ++i)
    runners.push_back(std::make_unique<ChannelRunner>(static_cast<int32_t>(i + 1), channels[i],
                                                      driver, kernel, listener, scans));
  if (hooks) hooks->Starting(runners);
  std::signal(SIGINT, OnInterrupt);
  for (const auto& runner : runners) runner->Start();
  std::unique_ptr<InputReader> input;
  if (!arguments.Has("--no-input")) input = std::make_unique<InputReader>();
  Supervise(runners, monitor, input.get());
  for (const auto& runner : runners) runner->Stop();
  bool failed = false;
  for (const auto& runner : runners) {
    runner->Join();
    failed = failed || runner->Failed();
  }
  if (hooks) hooks->Stopped();
  return failed ? 1 : 0;
}

}  // namespace kvhost
