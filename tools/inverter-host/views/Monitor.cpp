// A run shown as plain lines: messages, failures, scans, the devices and the watched tags.
#include "views/Monitor.h"

#include <cstdio>

#include "tools/common/TerminalText.h"
#include "values/TagFormat.h"
#include "views/Table.h"

namespace kvhost {
namespace {

// Prints a run's events as they come: messages and tables to standard output, failures to standard
// error. Each scan goes to the trend, is kept as its channel's latest snapshot, and is then shown
// as the watch list and the interval ask. ShowAll and ShowDevices print from those kept snapshots.
// One mutex guards the snapshots, the failure flag and the output, so texts from different threads
// do not mix.
constexpr const char* kProgram = "inverter-host";
}  // namespace

Monitor::Monitor(int every, std::vector<std::string> watch, std::unique_ptr<Trend> trend)
    : every_(every), watch_(std::move(watch)), trend_(std::move(trend)) {}

// Call it with mutex_ held; it must not lock again, as std::mutex is not recursive.
void Monitor::Print(const std::string& text) {
  std::fputs(text.c_str(), stdout);
  std::fflush(stdout);
}

void Monitor::OnMessage(const std::string& text) {
  const std::string shown = kvtools::TerminalLines(text);
  std::lock_guard lock(mutex_);
  Print(shown + "\n");
}

void Monitor::OnFailure(const std::string& text) {
  const std::string shown = kvtools::TerminalText(text);
  std::lock_guard lock(mutex_);
  failure_ = true;
  std::fprintf(stderr, "%s: %s\n", kProgram, shown.c_str());
  std::fflush(stderr);
}

void Monitor::OnScan(const ScanSnapshot& snapshot) {
  if (trend_) trend_->Record(snapshot);
  std::lock_guard lock(mutex_);
  latest_[snapshot.number] = snapshot;
  if (!watch_.empty()) Print(RenderWatch(snapshot, watch_));
  // The test for 0 comes first because the remainder would divide by it; with 5, scans 5, 10 and
  // 15 print.
  if (every_ <= 0 || snapshot.scans % every_ != 0) return;
  const int64_t now = NowMs();
  Print(RenderTable(snapshot, now) + "\n");
}

void Monitor::ShowAll() {
  std::lock_guard lock(mutex_);
  const int64_t now = NowMs();
  std::string text;
  for (const auto& [number, latest] : latest_) text += RenderTable(latest, now) + "\n";
  Print(text);
}

void Monitor::ShowDevices() {
  std::lock_guard lock(mutex_);
  std::string text;
  for (const auto& [number, latest] : latest_)
    text += "channel " + std::to_string(number) + " " + RenderDevices(latest).substr(2);
  Print(text);
}

void Monitor::ShowHelp(const std::string& text) {
  std::lock_guard lock(mutex_);
  Print(text);
}

bool Monitor::HadFailure() const {
  std::lock_guard lock(mutex_);
  return failure_;
}

}  // namespace kvhost
