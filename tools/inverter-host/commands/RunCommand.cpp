// inverter-host run: polls channels through the driver, each on its own thread.
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <memory>
#include <thread>

#include "cli/Arguments.h"
#include "cli/Commands.h"
#include "commands/RunSession.h"
#include "libraries/Kernel.h"
#include "platform/WakeEvent.h"
#include "session/ChannelRunner.h"
#include "session/InputCommands.h"
#include "session/InputReader.h"
#include "session/PollSetup.h"
#include "tools/common/TerminalText.h"
#include "values/Failure.h"
#include "values/NearestName.h"
#include "values/NumberText.h"
#include "values/TagFormat.h"
#include "values/WriteCheck.h"
#include "views/Monitor.h"
#include "views/Screen.h"

namespace kvhost {
namespace {

using Clock = std::chrono::steady_clock;
using Runners = std::vector<std::unique_ptr<ChannelRunner>>;

// The signal that ends the run, 0 while none came.
volatile std::sig_atomic_t interrupted = 0;

// The signals that end the run through its normal end, every driver freed.
#ifdef _WIN32
constexpr int kEndingSignals[] = {SIGINT, SIGTERM};
#else
constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
#endif

// What the run's supervisor waits on, while it waits on no terminal of its own.
std::atomic<kv::WakeEvent*> runWake{nullptr};

extern "C" void OnInterrupt(int signal) {
  interrupted = signal;
  if (kv::WakeEvent* wake = runWake.load()) wake->Set();
}

// The view, and a wake-up for the supervisor when a channel has finished, and at the end of a
// scan while the supervisor counts scans ("scans N"); otherwise a scan wakes nobody.
class WakingListener final : public ChannelListener {
 public:
  WakingListener(ChannelListener& view, kv::WakeEvent& wake) : view_(view), wake_(wake) {}
  void OnMessage(const std::string& text) override { view_.OnMessage(text); }
  void OnFailure(const std::string& text) override { view_.OnFailure(text); }
  void OnScan(const ScanSnapshot& snapshot) override {
    view_.OnScan(snapshot);
    if (scansAwaited_.load()) wake_.Set();
  }
  void OnFinished() override {
    view_.OnFinished();
    wake_.Set();
  }
  // Set before the supervisor looks at the scan counts, so that no scan's end goes unseen.
  void AwaitScans(bool awaited) { scansAwaited_.store(awaited); }

 private:
  ChannelListener& view_;
  kv::WakeEvent& wake_;
  std::atomic<bool> scansAwaited_{false};
};

// The state of the command script: commands held by "wait" or "scans", and the commands
// refused before they reached a channel.
struct Script {
  Clock::time_point holdUntil;
  std::vector<int> scanTargets;  // per runner; empty when not waiting for scans
  int refused = 0;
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

// False when the write was refused before it went to a channel.
bool WriteTag(const InputCommand& command, const Runners& runners, RunView& monitor) {
  for (const auto& runner : runners) {
    if (!runner->HasTag(command.tag)) continue;
    const std::string raw = WriteValue(runner->AddressOf(command.tag), command.value);
    runner->Write(command.tag, raw.empty() ? command.value : raw);
    return true;
  }
  monitor.OnFailure("write " + command.tag + ": no such tag in the channels run");
  return false;
}

// Carries out one line of input; false when it ends the run.
bool Execute(const std::string& line, Script& script, const Runners& runners, RunView& monitor) {
  InputCommand command;
  try {
    command = ParseInput(line);
  } catch (const UsageError& e) {
    monitor.OnFailure("input '" + line + "': " + e.what());
    ++script.refused;
    return true;
  }
  if (command.kind != InputKind::Nothing) monitor.OnMessage("> " + line);
  switch (command.kind) {
    case InputKind::Write:
      try {
        if (!WriteTag(command, runners, monitor)) ++script.refused;
      } catch (const UsageError& e) {
        monitor.OnFailure("input '" + line + "': " + e.what());
        ++script.refused;
      }
      break;
    case InputKind::Wait:
      // The seconds were checked to lie from 0 to 3600.
      script.holdUntil =
          Clock::now() +
          std::chrono::milliseconds(RoundedIn(command.seconds * 1000, 0, 3600000).value_or(0));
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
      monitor.ShowHelp(InputHelp());
      break;
    case InputKind::Quit:
      return false;
    case InputKind::Nothing:
      break;
  }
  return true;
}

// Answers the number of input commands refused.
// Without a wake-up (the full screen, which reads its terminal) the run looks again every tick;
// with one it sleeps until a channel, the input or a signal wakes it, or a "wait" ends.
constexpr auto kTick = std::chrono::milliseconds(50);

void Pause(const Script& script, kv::WakeEvent* wake) {
  if (!wake) {
    std::this_thread::sleep_for(kTick);
    return;
  }
  const Clock::time_point now = Clock::now();
  const int64_t held =
      script.holdUntil > now
          ? std::chrono::ceil<std::chrono::milliseconds>(script.holdUntil - now).count()
          : -1;
  wake->Wait(held);
}

int Supervise(const Runners& runners, RunView& monitor, LineSource* input, kv::WakeEvent* wake,
              WakingListener& listener) {
  Script script;
  while (!interrupted && !AllFinished(runners)) {
    listener.AwaitScans(!script.scanTargets.empty());
    if (!input || Held(script, runners)) {
      Pause(script, wake);
      continue;
    }
    while (std::optional<std::string> refusal = input->NextRefusal()) monitor.OnFailure(*refusal);
    if (std::optional<std::string> line =
            input->Next(wake ? std::chrono::milliseconds(0) : kTick)) {
      if (!Execute(*line, script, runners, monitor)) return script.refused;
    } else if (input->Ended()) {
      monitor.OnMessage("end of input");
      return script.refused;
    } else if (wake) {
      wake->Wait(-1);
    }
  }
  if (interrupted) monitor.OnMessage(interrupted == SIGTERM ? "terminated" : "interrupted");
  return script.refused;
}

// The one-line summary of what kept the run from a clean end; empty when nothing did.
std::string Summary(const Runners& runners, const std::vector<Channel>& channels, int refused) {
  std::string text;
  for (size_t i = 0; i < runners.size(); ++i)
    for (const std::string& problem : runners[i]->Problems())
      text += (text.empty() ? "" : "; ") + std::string("channel ") + std::to_string(i + 1) + " (" +
              channels[i].name + "): " + problem;
  if (refused)
    text += (text.empty() ? "" : "; ") + std::to_string(refused) + " input command(s) refused";
  return text;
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

// Every watched name is a tag of the channels run.
void CheckWatch(const std::vector<std::string>& names, const std::vector<Channel>& channels) {
  std::vector<std::string> known;
  for (const Channel& channel : channels)
    for (const Tag& tag : channel.tags) known.push_back(tag.name);
  for (const std::string& name : names) {
    bool found = false;
    for (const std::string& tag : known) found = found || tag == name;
    if (!found)
      throw UsageError("--watch: no tag '" + name + "' in the channels run" +
                       DidYouMean(name, known));
  }
}

int Run(const Arguments& arguments) {
  if (arguments.Operands().empty()) throw UsageError("run needs at least one CHANNEL");
  if (arguments.Has("--no-input") && !arguments.Has("--scans"))
    throw UsageError("--no-input needs --scans (or the run would only end on Ctrl-C)");
  return RunSession(arguments, nullptr);
}

constexpr Option kOptions[] = {
    {"--trend", "FILE",
     "record every scan to FILE: CSV, a row a scan, a column a tag (its unit\n"
     "in the header), the bad values' reasons and the writes",
     false},
    {"--scans", "N", "stop after N scans of each channel", false},
    {"--every", "N", "show the table every N scans (default 1; 0: only on 'show')", false},
    {"--watch", "TAGS",
     "after each scan, one line with these tags (comma-separated; the full screen draws the "
     "first in its trend)",
     false},
    {"--no-input", nullptr, "read no commands (needs --scans)", false},
    {"--plain", nullptr,
     "plain lines even on a terminal (the full-screen view is the default there)", false},
};

}  // namespace

int RunSession(const Arguments& arguments, SessionHooks* hooks) {
  const int scans = static_cast<int>(arguments.Number("--scans", 0, 1));
  const int every = static_cast<int>(arguments.Number("--every", 1, 0));
  const PollSetup setup(arguments, [hooks](std::vector<Channel>& channels) {
    if (hooks) hooks->Prepare(channels);
  });
  const Kernel& kernel = setup.kernel();
  const DriverLibrary& driver = setup.driver();
  const std::vector<Channel>& channels = setup.channels();
  const std::vector<std::string> watch = WatchList(arguments.Value("--watch"));
  CheckWatch(watch, channels);

  std::unique_ptr<Trend> trend;
  if (arguments.Has("--trend"))
    trend = std::make_unique<Trend>(arguments.Value("--trend"), channels);
  for (int signal : kEndingSignals) std::signal(signal, OnInterrupt);
  // The full screen needs the run's own signal handlers in place first.
  std::unique_ptr<RunView> view;
  if (!arguments.Has("--plain")) view = OpenFullScreen(trend, watch);
  if (!view) view = std::make_unique<Monitor>(every, watch, std::move(trend));
  RunView& monitor = *view;
  ChannelListener& shown = hooks ? hooks->Listener(monitor) : monitor;
  // Shared with the input's thread, which may outlive the run.
  const auto wake = std::make_shared<kv::WakeEvent>();
  WakingListener listener(shown, *wake);
  runWake = wake.get();
  Runners runners;
  for (size_t i = 0; i < channels.size(); ++i)
    runners.push_back(std::make_unique<ChannelRunner>(static_cast<int32_t>(i + 1), channels[i],
                                                      driver, kernel, listener, scans));
  if (hooks) hooks->Starting(runners);
  for (const auto& runner : runners) runner->Start();
  std::unique_ptr<InputReader> reader;
  LineSource* input = arguments.Has("--no-input") ? nullptr : monitor.Input();
  const bool viewInput = input != nullptr;
  if (!input && !arguments.Has("--no-input")) {
    reader = std::make_unique<InputReader>(stdin, [wake] { wake->Set(); });
    input = reader.get();
  }
  const int refused =
      Supervise(runners, monitor, input, viewInput ? nullptr : wake.get(), listener);
  runWake = nullptr;
  for (const auto& runner : runners) runner->Stop();
  for (const auto& runner : runners) runner->Join();
  // Every driver is freed by now, on its channel's thread.
  if (hooks) hooks->Stopped();
  monitor.Close();
  if (interrupted) return 128 + interrupted;
  const std::string summary = Summary(runners, channels, refused);
  if (summary.empty()) return 0;
  std::fprintf(stderr, "inverter-host: %s: %s\n", hooks ? "serve" : "run",
               kvtools::TerminalText(summary).c_str());
  return 1;
}

const Subcommand kRunSubcommand = {
    "run",
    "CHANNEL...",
    "poll one or more channels, show their tags and take write commands",
    "Runs each channel (a saved channel or a .toml configuration file) on its own thread:\n"
    "initialises the driver, polls at the scan time the driver gives and the channel's\n"
    "interval, and shows every tag with its value, quality and age, and each inverter's link\n"
    "state and counters. On a terminal the run takes the full screen (the table scrolled\n"
    "with PgUp/PgDn, a device panel, the trend of one tag, a command line); piped, or with\n"
    "--plain, it prints plain lines. Commands (on the command line or standard input):\n"
    "  freq TAG HZ      set frequency (FRE_SET tag), e.g. freq inv1.set 30.5\n"
    "  mode TAG N       operation mode (MODE tag): 0 computer link, 1 external, 2 PU\n"
    "  fwd TAG | rev TAG | stop TAG   run forward, run reverse, stop (POWER tag)\n"
    "  write TAG VALUE  any writable tag\n"
    "  wait SECONDS | scans N   hold the following commands (for scripts)\n"
    "  show | devices   the tables, or the devices' counters, now\n"
    "  trend TAG        the tag the full screen's trend draws\n"
    "  quit             end (so do the end of input and Ctrl-C)\n",
    OptionTable(kOptions),
    kPollingOptions,
    "  0    every channel started, its last scan was good and every write was acknowledged\n"
    "  1    otherwise, with a one-line summary on standard error (or a failure before the run)\n"
    "  2    a command line the program cannot use\n"
    "  130  ended by Ctrl-C (SIGINT), 143 by SIGTERM (129 SIGHUP, 131 SIGQUIT); every driver\n"
    "       freed first\n",
    "  inverter-host run line1\n"
    "  inverter-host run examples/two-inverters.toml --trend trend.csv\n"
    "  echo 'freq inv1.set 30' | inverter-host run line1 --scans 20\n",
    Run,
};

}  // namespace kvhost
