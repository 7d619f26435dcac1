// inverter-host read: every tag of the channels read once, shown as a table or as JSON.
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>

#include "cli/Arguments.h"
#include "cli/Commands.h"
#include "session/ChannelRunner.h"
#include "session/PollSetup.h"
#include "tools/common/TerminalText.h"
#include "values/Failure.h"
#include "values/JsonText.h"
#include "values/Printf.h"
#include "values/TagFormat.h"
#include "values/TagReasons.h"
#include "views/Table.h"

namespace kvhost {
namespace {

// Keeps each channel's scan; failures go to standard error as they come.
class Collector final : public ChannelListener {
 public:
  // Messages are dropped; a single read reports only failures and scans.
  void OnMessage(const std::string&) override {}
  void OnFailure(const std::string& text) override {
    std::lock_guard lock(mutex_);
    std::fprintf(stderr, "inverter-host: %s\n", kvtools::TerminalText(text).c_str());
  }
  void OnScan(const ScanSnapshot& snapshot) override {
    std::lock_guard lock(mutex_);
    // Keyed by channel number; a later scan of the same channel replaces the earlier one.
    scans_[snapshot.number] = snapshot;
  }
  // Hands out the map without taking the lock, so it may be called only once every runner has been
  // joined.
  const std::map<int32_t, ScanSnapshot>& Scans() const { return scans_; }

 private:
  // Guards scans_ and keeps failure lines whole while several runners report to this one
  // collector.
  std::mutex mutex_;
  std::map<int32_t, ScanSnapshot> scans_;
};

// Used by both Json and Problems, so a tag left out of the JSON does not count as a problem
// either.
bool Readable(const KvTagRecord& tag) {
  return tag.access != 1 && !IsWriteOnly(tag.address);
}

std::string JsonNumber(const KvTagRecord& tag) {
  // A tag with neither a time stamp nor good quality has no value to show and gives null. A bad
  // tag with a time stamp still gives its value, next to its quality.
  if (tag.timeStamp <= 0 && tag.quality != KV_QUALITY_GOOD) return "null";
  const std::string unit = UnitOf(tag.address);
  // Seventeen significant digits are enough to read a double back exactly, so 0.1 goes out as
  // 0.10000000000000001.
  return unit.empty() ? Printf("%.17g", tag.value) : PlainValue(tag.address, tag.value);
}

std::string JsonTag(const ScanSnapshot& s, size_t i) {
  const KvTagRecord& tag = s.tags[i];
  // reasons may be shorter than tags; a tag beyond its end gets an empty reason.
  const std::string reason = i < s.reasons.size() ? s.reasons[i] : "";
  // The opposite of the test in JsonNumber, so a null value goes with an empty "shown". The time
  // has a test of its own: a good tag without a time stamp gives a value and a null time.
  const bool hasValue = tag.timeStamp > 0 || tag.quality == KV_QUALITY_GOOD;
  return "{\"name\": " + JsonString(tag.name) + ", \"address\": " + JsonString(tag.address) +
         ", \"value\": " + JsonNumber(tag) + ", \"unit\": " + JsonString(UnitOf(tag.address)) +
         ", \"shown\": " + JsonString(hasValue ? FormatValue(tag.address, tag.value) : "") +
         ", \"quality\": " + JsonString(FormatQuality(tag.quality)) +
         ", \"reason\": " + JsonString(reason) +
         ", \"time\": " + (tag.timeStamp > 0 ? JsonString(FormatTime(tag.timeStamp)) : "null") +
         "}";
}

std::string Json(const std::vector<Channel>& channels,
                 const std::map<int32_t, ScanSnapshot>& scans) {
  std::string json = "{\"channels\": [";
  for (size_t c = 0; c < channels.size(); ++c) {
    // Channels are numbered from 1 by their place in the list, just as Read numbers the runners; a
    // scan is found only by that number.
    const auto number = static_cast<int32_t>(c + 1);
    const auto found = scans.find(number);
    json += std::string(c ? ", " : "") + "{\"channel\": " + std::to_string(number) +
            ", \"name\": " + JsonString(channels[c].name) +
            ", \"read\": " + (found != scans.end() ? "true" : "false") + ", \"tags\": [";
    // A channel without a scan still gets its entry, with "read" false and an empty tag list.
    if (found != scans.end()) {
      bool first = true;
      for (size_t i = 0; i < found->second.tags.size(); ++i) {
        // The separator hangs on first, not on i: if tag 0 is skipped, tag 1 must still open the
        // list without a comma.
        if (!Readable(found->second.tags[i])) continue;
        json += (first ? "\n    " : ",\n    ") + JsonTag(found->second, i);
        first = false;
      }
    }
    json += "]}";
  }
  return json + "]}\n";
}

// The tags not good, "freq: not read: no reply (time-out)", and the channels not read.
std::vector<std::string> Problems(const std::vector<Channel>& channels,
                                  const std::map<int32_t, ScanSnapshot>& scans) {
  std::vector<std::string> problems;
  for (size_t c = 0; c < channels.size(); ++c) {
    const auto found = scans.find(static_cast<int32_t>(c + 1));
    if (found == scans.end()) {
      problems.push_back("channel " + std::to_string(c + 1) + " (" + channels[c].name +
                         "): not read");
      continue;
    }
    const ScanSnapshot& s = found->second;
    for (size_t i = 0; i < s.tags.size(); ++i)
      if (Readable(s.tags[i]) && s.tags[i].quality != KV_QUALITY_GOOD)
        problems.push_back(std::string(s.tags[i].name) + ": " +
                           QualityText(s.tags[i], i < s.reasons.size() ? s.reasons[i] : ""));
  }
  return problems;
}

int Read(const Arguments& arguments) {
  if (arguments.Operands().empty()) throw UsageError("read needs at least one CHANNEL");
  const PollSetup setup(arguments);
  // Declared after setup and before the runners, which are given both, so that the runners are
  // destroyed first.
  Collector collector;
  std::vector<std::unique_ptr<ChannelRunner>> runners;
  for (size_t i = 0; i < setup.channels().size(); ++i)
    runners.push_back(std::make_unique<ChannelRunner>(static_cast<int32_t>(i + 1),
                                                      setup.channels()[i], setup.driver(),
                                                      setup.kernel(), collector, 1));
  // All runners are started before the first Join, so no channel has to wait until another is
  // done.
  for (const auto& runner : runners) runner->Start();
  for (const auto& runner : runners) runner->Join();
  if (arguments.Has("--json")) {
    std::fputs(Json(setup.channels(), collector.Scans()).c_str(), stdout);
  } else {
    for (const auto& [number, snapshot] : collector.Scans())
      std::fputs((RenderTable(snapshot, NowMs()) + "\n").c_str(), stdout);
  }
  // The values are already on standard output by now; problems go to standard error, so they do
  // not mix with the JSON. A channel that was not read counts as one problem, whatever its number
  // of tags.
  const std::vector<std::string> problems = Problems(setup.channels(), collector.Scans());
  if (problems.empty()) return 0;
  std::string summary;
  for (const std::string& problem : problems) summary += (summary.empty() ? "" : "; ") + problem;
  std::fprintf(stderr, "inverter-host: read: %zu value(s) not good: %s\n", problems.size(),
               kvtools::TerminalText(summary).c_str());
  return 1;
}

constexpr Option kOptions[] = {
    {"--json", nullptr, "the values as JSON on standard output instead of a table", false},
};

}  // namespace

// Its own exit status text replaces the general one, because a run that shows its values can still
// end in 1 when one of them is not good.
const Subcommand kReadSubcommand = {
    "read",
    "CHANNEL...",
    "read every tag of the channels once and show it, as a table or JSON",
    "Starts each channel (a saved channel or a .toml configuration file), reads every tag\n"
    "once, frees the driver and shows the values with their quality, the reason of each bad\n"
    "one, and (as JSON) the value in its unit and its time stamp.\n",
    OptionTable(kOptions),
    kPollingOptions,
    "  0    every value was read good\n"
    "  1    a value is not good, or a channel did not start (named on standard error)\n"
    "  2    a command line the program cannot use\n",
    "  inverter-host read line1\n"
    "  inverter-host read examples/two-inverters.toml --port COM1=/dev/ttyUSB0 --json\n",
    Read,
};

}  // namespace kvhost
