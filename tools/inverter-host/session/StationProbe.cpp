// One try of a station on a line through the driver.
#include "session/StationProbe.h"

#include <cstdio>
#include <mutex>

#include "cli/Arguments.h"
#include "config/Channel.h"
#include "config/KernelSettings.h"
#include "config/ProjectFile.h"
#include "libraries/DriverChoice.h"
#include "platform/Terminal.h"
#include "session/ChannelRunner.h"
#include "values/Failure.h"

namespace kvhost {
namespace {

// Keeps whether the try's tag was read good; failures are the driver's and expected.
class TryListener final : public ChannelListener {
 public:
  void OnMessage(const std::string&) override {}
  void OnFailure(const std::string& text) override {
    std::lock_guard lock(mutex_);
    // Overwrites, so Failure() gives the latest one.
    failure_ = text;
  }
  void OnScan(const ScanSnapshot& snapshot) override {
    std::lock_guard lock(mutex_);
    // The first tag is the try's only one, set in ChannelFor.
    answered_ = !snapshot.tags.empty() && snapshot.tags[0].quality == KV_QUALITY_GOOD;
  }
  bool Answered() {
    std::lock_guard lock(mutex_);
    return answered_;
  }
  std::string Failure() {
    std::lock_guard lock(mutex_);
    return failure_;
  }

 private:
  std::mutex mutex_;
  bool answered_ = false;
  std::string failure_;
};

void Copy(char* field, const std::string& text) {
  // Cuts the text at kPlanText - 1 characters and closes it with a NUL, so the field must have
  // kPlanText bytes. "%s" keeps a % in the text from being read as a format.
  std::snprintf(field, kv::wizard::kPlanText, "%s", text.c_str());
}

}  // namespace

std::string SettingText(const Setting& s) {
  // 9600 baud, 8 data bits, parity N and 1 stop bit give "9600 8N1".
  return std::to_string(s.baud) + " " + std::to_string(s.dataBits) + s.parity +
         std::to_string(s.stopBits);
}

// Members are initialised in the order the class declares them, so hostLibs_ must be declared
// before those that take it.
StationProbe::StationProbe(const Arguments& arguments, std::string port)
    : arguments_(arguments),
      port_(std::move(port)),
      hostLibs_(arguments.Value("--host-libs")),
      memoryManager_(LoadMemoryManager(hostLibs_)),
      kernel_(hostLibs_),
      driver_(OpenDriver(arguments)),
      wizard_(hostLibs_),
      timeout_(static_cast<int32_t>(arguments.Number("--timeout", 100, 10, 65535))),
      progress_(kv::IsTerminal(stderr)) {}

// Keeps two outcomes apart: a station without a good value gives false, but a driver that did not
// start throws, with the last failure the listener heard.
bool StationProbe::Try(const Setting& setting, int station) {
  Channel channel = ChannelFor(setting, station);
  const std::vector<Channel> channels = {channel};
  // Must live until the runner is done, since the kernel is given its path.
  const ProjectFile project(channels);
  kernel_.Set("KORVADINE_PROJECT", project.Path());
  SetKernelSettings(arguments_, channels, kernel_);
  TryListener listener;
  {
    // The limit of one scan lets the thread end by itself, so Join needs no Stop.
    ChannelRunner runner(1, channel, *driver_, kernel_, listener, 1);
    runner.Start();
    runner.Join();
    if (runner.Failed())
      throw Failure("scan " + port_ + " at " + SettingText(setting), listener.Failure());
  }
  return listener.Answered();
}

void StationProbe::Progress(const Setting& setting, int done, int total, size_t found) const {
  if (!progress_) return;
  constexpr int kWidth = 32;
  // With 5 of 20 done, 5 * 32 / 20 gives 8 marks and 24 dots; a total of 0 shows a full bar
  // instead of dividing by zero. done must not pass total, or the number of dots would go
  // negative.
  const int filled = total ? done * kWidth / total : kWidth;
  std::fprintf(stderr, "\r%s %s [%s%s] %d/%d, %zu found", port_.c_str(),
               SettingText(setting).c_str(), std::string(static_cast<size_t>(filled), '#').c_str(),
               std::string(static_cast<size_t>(kWidth - filled), '.').c_str(), done, total, found);
  // Until the last step the line stays open, so that the next \r draws over it.
  if (done == total) std::fputc('\n', stderr);
  std::fflush(stderr);
}

Channel StationProbe::ChannelFor(const Setting& setting, int station) {
  kv::wizard::WizardPlan plan{};
  Copy(plan.line.port, port_);
  plan.line.baud = setting.baud;
  plan.line.dataBits = setting.dataBits;
  plan.line.parity = setting.parity;
  plan.line.stopBits = setting.stopBits;
  plan.params = {timeout_, 0, 0, 0};
  plan.deviceCount = 1;
  // The tag MODE1:0 set below names this entry, so the two have to change together.
  plan.devices[0].entry = 1;
  Copy(plan.devices[0].type, "A500");
  Copy(plan.devices[0].address, std::to_string(station));
  Channel channel;
  channel.name = "scan of station " + std::to_string(station);
  channel.block = driver_->NewBlock();
  const EditResult result = wizard_.WithPlan(*driver_, channel.block, plan);
  if (!result.confirmed)
    throw Failure("scan " + port_ + " at " + SettingText(setting),
                  result.refusal.empty() ? "the driver did not take the line" : result.refusal);
  channel.tags = {{"mode", "MODE1:0", "scan"}};
  return channel;
}

}  // namespace kvhost
