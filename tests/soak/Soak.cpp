// The soak run: tags and project for two paced inverters, polled and checked against the record.
#include "Soak.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "ValueRecord.h"
#include "support/DriverHost.h"
#include "support/ScratchFolder.h"
#include "support/simulator/SimulatorProcess.h"

namespace kv::soak {
namespace {

using test::Answer;
using test::DriverHost;
using test::HostBlock;
using test::SimulatorProcess;

constexpr int32_t kChannel = 1;
constexpr int kInverters = 2;
// Read requests a scan sends each inverter: MODE, FRE_OUTPUT, CUR_OUTPUT, VOL_OUTPUT, the
// merged ALM and the merged STS.
constexpr int kReadsPerInverter = 6;
constexpr int kFlushPasses = 20;

int64_t NowUs() {
  return std::chrono::duration_cast<std::chrono::microseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// A tag of the soak's project and what of the record it reads or writes.
struct SoakTag {
  std::string name;
  std::string address;
  int station;
  Field field;
  int bit = 0;
  bool written = false;
};

std::vector<SoakTag> MakeTags() {
  std::vector<SoakTag> tags;
  for (int station = 1; station <= kInverters; ++station) {
    const std::string n = std::to_string(station);
    const std::string dev = std::to_string(station - 1) + ":";
    tags.push_back({"Mode" + n, "MODE" + dev + "0", station, Field::kMode});
    tags.push_back({"Out" + n, "FRE_OUTPUT" + dev + "0", station, Field::kOut});
    tags.push_back({"Cur" + n, "CUR_OUTPUT" + dev + "0", station, Field::kCurrent});
    tags.push_back({"Vol" + n, "VOL_OUTPUT" + dev + "0", station, Field::kVoltage});
    tags.push_back({"AlmA" + n, "ALM" + dev + "0", station, Field::kAlarmFirst});
    tags.push_back({"AlmB" + n, "ALM" + dev + "1", station, Field::kAlarmSecond});
    for (int bit = 0; bit < 8; ++bit)
      tags.push_back({"Sts" + n + "_" + std::to_string(bit), "STS" + dev + std::to_string(bit),
                      station, Field::kStatusBit, bit});
    tags.push_back({"Set" + n, "FRE_SET" + dev + "0", station, Field::kSet, 0, true});
    tags.push_back({"Power" + n, "POWER" + dev + "0", station, Field::kRun, 0, true});
  }
  return tags;
}

std::string ProjectText(const std::vector<SoakTag>& tags) {
  std::string text = "[channel 1]\n";
  for (const SoakTag& tag : tags) text += tag.name + " = " + tag.address + "\n";
  return text;
}

// One value read, and the scan that read it.
struct Observation {
  size_t tag;
  int64_t value;
  int64_t fromUs;
  int64_t toUs;
};

// One write asked for, and the write pass that had it acknowledged.
struct WriteAsked {
  size_t tag;
  int64_t value;
  int64_t askedUs = 0;
  bool acknowledged = false;
  int64_t passFromUs = 0;
  int64_t passToUs = 0;
  int reportedFailures = 0;
};

class SoakRun {
 public:
  explicit SoakRun(const SoakOptions& options)
      : options_(options),
        random_(options.seed),
        simulator_(SimulatorProcess::LineUse::kLeaveClosed, "1,2", {"--pace"}),
        tags_(MakeTags()) {}

  int Run() {
    Start();
    const int64_t start = NowUs();
    const auto length = static_cast<int64_t>(options_.minutes * 60e6);
    int64_t shown = start;
    while (NowUs() - start < length) {
      Step();
      if (NowUs() - shown >= 10'000'000) {
        shown = NowUs();
        Progress(shown - start, length);
      }
    }
    Finish();
    return Report(NowUs() - start);
  }

 private:
  void Start() {
    if (!host_.Loaded()) throw std::runtime_error(host_.Problem());
    record_ = scratch_.Path() / "values.txt";
    Control("record " + record_.string());
    host_.SetSetting("KORVADINE_PROJECT",
                     scratch_.Write("project.txt", ProjectText(tags_)).string().c_str());
    host_.SetSetting("KORVADINE_LOG_DIR", scratch_.Path().string().c_str());
    host_.SetSetting("KORVADINE_PORT_COM1", simulator_.Path().c_str());
    HostBlock block = host_.DefaultBlock();
    block.SetLine(8, 4, 2, 2);  // 19200 8E2, as the inverters' Pr.118 to Pr.120
    block.SetDevice(0, 1, test::kTypeA500, "1");
    block.SetDevice(1, 2, test::kTypeE500, "2");
    block.SetTimeout(static_cast<uint16_t>(options_.timeoutMs));
    block.SetRetries(1, 1);
    const Answer started = host_.IniDriver(kChannel, block);
    if (!started.ok) throw std::runtime_error("IniDriver: " + started.text);
    std::fprintf(stderr, "kv_soak: %s\n", started.text.c_str());
    lastStamp_.assign(tags_.size(), 0);
  }

  void Step() {
    InjectFaults();
    AskWrites();
    WritePass();
    Scan();
  }

  // Each inverter gets a fault for its next request with the chance that one of its requests
  // of a scan would get one.
  void InjectFaults() {
    std::uniform_real_distribution<double> chance(0, 1);
    const double perScan = options_.faultRate * kReadsPerInverter;
    for (int station = 1; station <= kInverters; ++station)
      if (chance(random_) < perScan) Inject(station);
  }

  void Inject(int station) {
    static const char* const kinds[] = {"nak",   "bad-sum",  "short", "garbage",
                                        "trail", "no-reply", "delay"};
    const int kind = Pick(0, 6);
    const std::string name = kinds[kind];
    // Appended piece by piece: GCC 12 misreads a literal plus a temporary at -O3.
    std::string fault = "fault ";
    fault.append(std::to_string(station)).append(" ").append(name);
    if (name == "nak") fault.append("=").push_back("0123456789ABCDEF"[Pick(0, 15)]);
    if (name == "short") fault.append("=").append(std::to_string(Pick(1, 10)));
    if (name == "garbage" || name == "trail") fault.append("=").append(std::to_string(Pick(1, 24)));
    if (name == "delay")
      fault.append("=").append(std::to_string(Pick(20, 2 * options_.timeoutMs - 100)));
    Control(fault.append("*1"));
    ++injected_[kinds[kind]];
  }

  // A new set frequency or run command for a write tag whose last write was acknowledged a
  // while ago; a write not yet acknowledged stays the tag's only one.
  void AskWrites() {
    const int64_t now = NowUs();
    const auto every = static_cast<int64_t>(options_.writeEverySeconds * 1e6);
    for (size_t index = 0; index < tags_.size(); ++index) {
      if (!tags_[index].written) continue;
      const auto last = lastWrite_.find(index);
      if (last != lastWrite_.end()) {
        const WriteAsked& previous = writes_[last->second];
        if (!previous.acknowledged || now - previous.askedUs < every) continue;
      }
      const int64_t value =
          tags_[index].field == Field::kSet ? Pick(500, 6000) : int64_t{2} * Pick(0, 2);
      const std::string refused =
          host_.QueueWrite(kChannel, tags_[index].name, std::to_string(value));
      if (!refused.empty()) throw std::runtime_error("write refused: " + refused);
      lastWrite_[index] = writes_.size();
      writes_.push_back({index, value, now});
    }
  }

  void WritePass() {
    const int64_t from = NowUs();
    const Answer pass = host_.OnDataWrite();
    const int64_t to = NowUs();
    if (!pass.ok) ++failedPasses_;
    for (const auto& [index, which] : lastWrite_) {
      WriteAsked& write = writes_[which];
      if (write.acknowledged) continue;
      const auto record = host_.Tag(kChannel, tags_[index].name);
      if (!record || record->writeValue != static_cast<double>(write.value)) continue;
      if (record->writeState == KV_WRITE_DONE) {
        write.acknowledged = true;
        write.passFromUs = from;
        write.passToUs = to;
      } else if (record->writeState == KV_WRITE_FAILED) {
        ++write.reportedFailures;
      }
    }
  }

  void Scan() {
    const int64_t from = NowUs();
    const Answer scan = host_.OnDataRead();
    const int64_t to = NowUs();
    ++scans_;
    if (!scan.ok) ++failedScans_;
    const std::vector<KvTagRecord> records = host_.Tags(kChannel);
    for (size_t index = 0; index < tags_.size() && index < records.size(); ++index) {
      const KvTagRecord& record = records[index];
      if (tags_[index].written || record.quality != KV_QUALITY_GOOD) continue;
      if (record.timeStamp == lastStamp_[index]) continue;
      lastStamp_[index] = record.timeStamp;
      observations_.push_back({index, static_cast<int64_t>(record.value), from, to});
    }
  }

  // No more faults; the writes still waiting go out, and a last scan reads everything.
  void Finish() {
    Control("clear all");
    for (int pass = 0; pass < kFlushPasses && !AllAcknowledged(); ++pass) WritePass();
    Scan();
    Control("record off");
  }

  bool AllAcknowledged() const {
    for (const WriteAsked& write : writes_)
      if (!write.acknowledged) return false;
    return true;
  }

  void Progress(int64_t elapsedUs, int64_t lengthUs) {
    int faults = 0;
    for (const auto& [kind, count] : injected_) faults += count;
    std::fprintf(stderr, "kv_soak: %s of %s, %lld scans, %zu values read, %zu writes, %d faults\n",
                 Clock(elapsedUs).c_str(), Clock(lengthUs).c_str(), static_cast<long long>(scans_),
                 observations_.size(), writes_.size(), faults);
  }

  static std::string Clock(int64_t us) {
    const int64_t seconds = us / 1'000'000;
    char text[32];
    std::snprintf(text, sizeof text, "%lld:%02lld", static_cast<long long>(seconds / 60),
                  static_cast<long long>(seconds % 60));
    return text;
  }

  int Report(int64_t elapsedUs) {
    const ValueRecord record(record_.string());
    int64_t wrong = 0;
    for (const Observation& seen : observations_) {
      const SoakTag& tag = tags_[seen.tag];
      if (record.Had(tag.station, tag.field, tag.bit, seen.value, seen.fromUs, seen.toUs)) continue;
      if (++wrong <= 10)
        std::printf("wrong value: %s = %lld, read between %lld and %lld us\n", tag.name.c_str(),
                    static_cast<long long>(seen.value), static_cast<long long>(seen.fromUs),
                    static_cast<long long>(seen.toUs));
    }
    int64_t lost = 0;
    int64_t reported = 0;
    for (const WriteAsked& write : writes_) {
      reported += write.reportedFailures;
      const SoakTag& tag = tags_[write.tag];
      const bool found = write.acknowledged && record.Had(tag.station, tag.field, 0, write.value,
                                                          write.passFromUs, write.passToUs);
      if (found) continue;
      if (++lost <= 10)
        std::printf("lost write: %s = %lld (%s)\n", tag.name.c_str(),
                    static_cast<long long>(write.value),
                    write.acknowledged ? "acknowledged, not in the record" : "never acknowledged");
    }
    PrintFigures(elapsedUs, record.Entries(), wrong, lost, reported);
    return wrong == 0 && lost == 0 ? 0 : 1;
  }

  void PrintFigures(int64_t elapsedUs, size_t entries, int64_t wrong, int64_t lost,
                    int64_t reported) {
    std::printf("soak: %s at 19200 baud 8E2, paced, 2 inverters, fault rate %.1f%%, seed %u\n",
                Clock(elapsedUs).c_str(), options_.faultRate * 100, options_.seed);
    std::printf("scans: %lld (%lld reported a failure); write passes reporting one: %lld\n",
                static_cast<long long>(scans_), static_cast<long long>(failedScans_),
                static_cast<long long>(failedPasses_));
    std::string faults;
    for (const auto& [kind, count] : injected_)
      faults += (faults.empty() ? "" : ", ") + kind + " " + std::to_string(count);
    std::printf("faults injected: %s\n", faults.empty() ? "none" : faults.c_str());
    PrintCounters();
    std::printf("values read: %zu, checked against %zu record entries; wrong values: %lld\n",
                observations_.size(), entries, static_cast<long long>(wrong));
    std::printf("writes asked: %zu, failures reported and retried: %lld; lost writes: %lld\n",
                writes_.size(), static_cast<long long>(reported), static_cast<long long>(lost));
  }

  // The kernel's counters of each inverter and their sums: transactions and errors by kind.
  void PrintCounters() {
    static const char* const names[] = {"requests", "good",       "time-outs", "cut short",
                                        "NAKs",     "wrong sums", "undecoded", "retries"};
    std::map<std::string, int64_t> totals;
    const Answer status = host_.GetDeviceStatus();
    std::istringstream lines(status.text);
    for (std::string line; std::getline(lines, line);) {
      if (line.rfind("entry ", 0) != 0) continue;
      const size_t station = line.find("station ");
      const size_t counters = line.find("; ");
      if (station == std::string::npos || counters == std::string::npos) continue;
      std::printf("  station %s: %s\n",
                  line.substr(station + 8, line.find(',', station) - station - 8).c_str(),
                  line.substr(counters + 2).c_str());
      for (const char* name : names) {
        const size_t at = line.find(std::string(name) + " ", counters);
        if (at != std::string::npos)
          totals[name] += std::stoll(line.substr(at + std::strlen(name) + 1));
      }
    }
    std::printf(
        "transactions: %lld, good %lld; time-outs %lld, cut short %lld, NAKs %lld, wrong "
        "sums %lld, undecoded %lld; retries %lld\n",
        static_cast<long long>(totals["requests"]), static_cast<long long>(totals["good"]),
        static_cast<long long>(totals["time-outs"]), static_cast<long long>(totals["cut short"]),
        static_cast<long long>(totals["NAKs"]), static_cast<long long>(totals["wrong sums"]),
        static_cast<long long>(totals["undecoded"]), static_cast<long long>(totals["retries"]));
  }

  void Control(const std::string& command) {
    const std::string answer = simulator_.Control(command);
    if (answer != "ok") throw std::runtime_error("simulator: " + command + ": " + answer);
  }

  int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

  SoakOptions options_;
  std::mt19937 random_;
  test::ScratchFolder scratch_;
  SimulatorProcess simulator_;
  DriverHost host_;
  std::vector<SoakTag> tags_;
  std::filesystem::path record_;
  std::vector<int64_t> lastStamp_;
  std::vector<Observation> observations_;
  std::vector<WriteAsked> writes_;
  std::map<size_t, size_t> lastWrite_;  // write tag -> its last write
  std::map<std::string, int> injected_;
  int64_t scans_ = 0;
  int64_t failedScans_ = 0;
  int64_t failedPasses_ = 0;
};

}  // namespace

int RunSoak(const SoakOptions& options) {
  SoakRun run(options);
  return run.Run();
}

}  // namespace kv::soak
