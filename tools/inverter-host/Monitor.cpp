#include "Monitor.h"

#include <cstdio>

#include "Table.h"
#include "TagFormat.h"
#include "platform/Terminal.h"
#include "tools/common/TerminalText.h"

namespace kvhost {
namespace {

constexpr const char* kProgram = "inverter-host";
constexpr const char* kRedraw = "\x1b[H\x1b[2J";
constexpr size_t kKeptNotes = 6;

void KeepLast(std::string& notes, const std::string& line) {
  notes += line + "\n";
  size_t lines = 0;
  for (char c : notes) lines += c == '\n';
  while (lines-- > kKeptNotes) notes.erase(0, notes.find('\n') + 1);
}

}  // namespace

Monitor::Monitor(int every, std::vector<std::string> watch, std::unique_ptr<Trend> trend)
    : every_(every),
      watch_(std::move(watch)),
      terminal_(kv::IsTerminal(stdout)),
      trend_(std::move(trend)) {}

// Call with mutex_ held. The flush lets a reader on a pipe see each text at once.
void Monitor::Print(const std::string& text) {
  std::fputs(text.c_str(), stdout);
  std::fflush(stdout);
}

void Monitor::OnMessage(const std::string& text) {
  const std::string shown = kvtools::TerminalLines(text);
  std::lock_guard lock(mutex_);
  KeepLast(notes_, shown);
  Print(shown + "\n");
}

void Monitor::OnFailure(const std::string& text) {
  const std::string shown = kvtools::TerminalText(text);
  std::lock_guard lock(mutex_);
  failure_ = true;
  KeepLast(notes_, shown);
  std::fprintf(stderr, "%s: %s\n", kProgram, shown.c_str());
  std::fflush(stderr);
}

void Monitor::OnScan(const ScanSnapshot& snapshot) {
  if (trend_) trend_->Record(snapshot);
  std::lock_guard lock(mutex_);
  latest_[snapshot.number] = snapshot;
  if (!watch_.empty()) Print(RenderWatch(snapshot, watch_));
  if (every_ <= 0 || snapshot.scans % every_ != 0) return;
  const int64_t now = NowMs();
  if (!terminal_) {
    Print(RenderTable(snapshot, now) + "\n");
    return;
  }
  std::string screen = kRedraw;
  for (const auto& [number, latest] : latest_) screen += RenderTable(latest, now) + "\n";
  Print(screen + notes_);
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

bool Monitor::HadFailure() const {
  std::lock_guard lock(mutex_);
  return failure_;
}

}  // namespace kvhost
