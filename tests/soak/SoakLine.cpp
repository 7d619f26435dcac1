// One line of the soak: its simulator, its channel polled and checked against the record.
#include "SoakLine.h"

#include <chrono>
#include <cstring>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace kv::soak {
namespace {

using test::Answer;
using test::HostBlock;
using test::SimulatorProcess;

// Drives one line against a simulator process of its own and keeps the evidence to judge it by.
// The constructor starts the simulator; Run then opens the driver host and repeats faults, writes,
// a write pass and a scan, with resets and restarts in between. Values read go to a file and
// writes to a list, each with the time window in which it happened. Finish lets the writes settle
// and saves the kernel's counters before the host goes, so Report, which checks everything against
// the simulator's record, must come after it.
constexpr int kInverters = 2;
constexpr int kResetStation = 2;
// Read requests a scan sends each inverter: MODE, FRE_OUTPUT, CUR_OUTPUT, VOL_OUTPUT, the
// merged ALM and the merged STS.
constexpr int kReadsPerInverter = 6;
// The longest Finish waits for open writes; any still open after that are reported as pending.
constexpr int64_t kSettleUs = 15'000'000;
// A host scans at its scan time: a step that fails at once (the server refusing the
// connection) waits for the rest of it.
constexpr int64_t kLeastStepUs = 250'000;

// Handed out in turn by LinePlans, so a fifth line gets the first row again, with its resets.
constexpr LinePlan kPlans[] = {
    {LineKindPty, true, false},
    {LineKindTcp, false, true},
    {LineKindEcho, false, false},
    {LineKindPty, false, false},
};

const char* KindName(LineKind kind) {
  switch (kind) {
    case LineKindTcp:
      return "TCP";
    case LineKindEcho:
      return "pseudo-terminal, echo";
    case LineKindPty:
      break;
  }
  return "pseudo-terminal";
}

// A failed write is not settled: the kernel may send it again, so it can still be taken. Only the
// other states are final.
bool Settled(int32_t state) {
  return state != KV_WRITE_PENDING && state != KV_WRITE_FAILED;
}

}  // namespace

// A steady clock, so that a change of the system time cannot bend deadlines or windows. The
// windows are compared with the times in the simulator's record, which therefore have to be on the
// same clock.
int64_t NowUs() {
  return std::chrono::duration_cast<std::chrono::microseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Minutes and seconds, with the rest of a second dropped: 125,900,000 us gives 2:05. Minutes run
// on past 59, so an hour is 60:00.
std::string Clock(int64_t us) {
  const int64_t seconds = us / 1'000'000;
  char text[32];
  std::snprintf(text, sizeof text, "%lld:%02lld", static_cast<long long>(seconds / 60),
                static_cast<long long>(seconds % 60));
  return text;
}

std::vector<LinePlan> LinePlans(int lines) {
  std::vector<LinePlan> plans;
  for (int i = 0; i < lines; ++i) plans.push_back(kPlans[i % std::size(kPlans)]);
  return plans;
}

// The position in this list is a tag's identity: writes, time stamps, kept values and the host's
// records all go by it, so the order must match the project text. Stations count from 1 but
// addresses from 0, so station 2's mode is MODE1:0. Each station has 16 tags, the last two of them
// written.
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

SoakLine::SoakLine(const SoakOptions& options, int number, LinePlan plan,
                   std::filesystem::path folder)
    : options_(options),
      number_(number),
      plan_(plan),
      folder_(std::move(folder)),
      tags_(MakeTags()),
      random_(options.seed * 31 + static_cast<uint32_t>(number)) {
  StartSimulator();
  const std::string values = (folder_ / ("line" + std::to_string(number_) + ".values")).string();
  // Opened for both writing and reading, as Scan adds to the file and CheckValues later reads it
  // back through the same handle.
  values_ = std::fopen(values.c_str(), "w+b");
  if (!values_) throw std::runtime_error("cannot write " + values);
  restartsLeft_ = plan_.restarts ? options_.restarts : 0;
  // Room for every write of the run from the start, so that the heap measured stays the host's.
  const auto perTag = static_cast<size_t>(options_.minutes * 60 / options_.writeEverySeconds);
  // The factor 4 is the two written tags of each of two inverters. With 30 minutes and a write
  // every 3 s, that is 4 * (600 + 16) = 2464 entries.
  writes_.reserve(4 * (perTag + 16));
}

SoakLine::~SoakLine() {
  if (values_) std::fclose(values_);
}

// Used for the first start and for each restart. The first start of a TCP line names no port and
// takes it from the simulator's path; a restart asks for the same one, so the device name given to
// the kernel stays valid. Each start also opens a new record file, such as line2-record2.txt, so
// that the record from before a restart is kept for Report.
void SoakLine::StartSimulator() {
  std::vector<std::string> words = {"--pace"};
  if (plan_.kind == LineKindTcp) words.insert(words.end(), {"--tcp", "127.0.0.1:" + tcpPort_});
  if (plan_.kind == LineKindEcho) words.emplace_back("--echo");
  simulator_ =
      std::make_unique<SimulatorProcess>(SimulatorProcess::LineUse::kLeaveClosed, "1,2", words);
  if (device_.empty()) device_ = simulator_->Path();
  if (plan_.kind == LineKindTcp) tcpPort_ = device_.substr(device_.rfind(':') + 1);
  const std::filesystem::path record = folder_ / ("line" + std::to_string(number_) + "-record" +
                                                  std::to_string(recordFiles_.size() + 1) + ".txt");
  Control("record " + record.string());
  recordFiles_.push_back(record.string());
}

void SoakLine::StopSimulator() {
  simulator_.reset();
}

void SoakLine::Run(int64_t endUs) {
  Start();
  const int64_t start = NowUs();
  const int64_t length = endUs - start;
  nextResetUs_ = start + static_cast<int64_t>(options_.resetEveryMinutes * 60e6);
  // An interval as long as the run or longer would give no reset at all, so there is one at half
  // time: with 3 minutes asked and a run of 2, it comes after 1.
  if (options_.resetEveryMinutes * 60e6 >= static_cast<double>(length))
    nextResetUs_ = start + length / 2;
  // Spreads the restarts evenly: two in a run of 30 minutes fall due at 10 and 20.
  nextRestartUs_ = start + length / (options_.restarts + 1);
  while (NowUs() < endUs) {
    Events(endUs);
    Step();
  }
  Finish();
}

// Runs on the line's own thread, so each line has a driver host to itself. The stations set here
// must be those the simulator was started with, and number_ must be the line's section in the
// project text.
void SoakLine::Start() {
  host_ = std::make_unique<test::DriverHost>();
  if (!host_->Loaded()) throw std::runtime_error(host_->Problem());
  HostBlock block = host_->DefaultBlock();
  block.SetPort(Port());
  block.SetLine(8, 4, 0, 0);  // 19200 8E2, as the inverters' Pr.118 to Pr.120
  block.SetDevice(0, 1, test::kTypeA500, "1");
  block.SetDevice(1, 2, test::kTypeE500, "2");
  block.SetTimeout(static_cast<uint16_t>(options_.timeoutMs));
  block.SetRetries(1, 1);
  const Answer started = host_->IniDriver(number_, block);
  if (!started.ok) throw std::runtime_error(Port() + ": IniDriver: " + started.text);
  started_ = started.text;
  lastStamp_.assign(tags_.size(), 0);
}

// A reset of station 2 every few minutes; the simulator stopped, and started again on the
// same port after a while.
void SoakLine::Events(int64_t endUs) {
  const int64_t now = NowUs();
  if (plan_.resets && simulator_ && now >= nextResetUs_) {
    // The reset takes effect somewhere between the two clock readings, so the span holds both, and
    // a value that changes within it can be put down to the reset.
    const int64_t from = NowUs();
    Control("reset " + std::to_string(kResetStation));
    resets_.push_back({kResetStation, {from, NowUs(), false}});
    ++resetsDone_;
    nextResetUs_ += static_cast<int64_t>(options_.resetEveryMinutes * 60e6);
  }
  if (restartsLeft_ > 0 && simulator_ && now >= nextRestartUs_) {
    downSinceUs_ = NowUs();
    StopSimulator();
    --restartsLeft_;
    // Shares the time left among the restarts left. In the 30 minute run the first one leaves 20
    // minutes and one restart, so the next is due 20 / 2 = 10 minutes later.
    nextRestartUs_ += (endUs - nextRestartUs_) / (restartsLeft_ + 1);
  }
  // `now` was read before a stop made in this same call, so the pause only begins to count from
  // the next call.
  if (!simulator_ && now - downSinceUs_ >= static_cast<int64_t>(options_.downSeconds * 1e6))
    StartAgain();
}

// The server back on its port: its inverters start as the profile has them.
void SoakLine::StartAgain() {
  // The simulator is started first, so that the spans below run from the stop until the new server
  // is up. Both stations get one, as both lose their written values.
  StartSimulator();
  for (int station = 1; station <= kInverters; ++station)
    resets_.push_back({station, {downSinceUs_, NowUs(), true}});
  ++restartsDone_;
}

// The order matters: faults are set before the requests they are to hit, and writes are queued
// before the pass that sends them.
void SoakLine::Step() {
  const int64_t from = NowUs();
  InjectFaults();
  AskWrites();
  WritePass();
  Scan();
  const int64_t left = from + kLeastStepUs - NowUs();
  if (left > 0) std::this_thread::sleep_for(std::chrono::microseconds(left));
}

// Each inverter gets a fault for its next request with the chance that one of its requests
// of a scan would get one.
void SoakLine::InjectFaults() {
  if (!simulator_) return;
  std::uniform_real_distribution<double> chance(0, 1);
  // With a rate of 0.05 this is 0.05 * 6 = 0.3, so each inverter gets a fault in about three steps
  // of ten. Faults are set ahead of the write pass, so the request hit can also be a write.
  const double perScan = options_.faultRate * kReadsPerInverter;
  for (int station = 1; station <= kInverters; ++station)
    if (chance(random_) < perScan) Inject(station);
}

void SoakLine::Inject(int station) {
  static const char* const kinds[] = {"nak",   "bad-sum",  "short", "garbage",
                                      "trail", "no-reply", "delay"};
  // Pick includes both ends, so 0 to 6 covers the seven kinds; the bound has to follow the list.
  const int kind = Pick(0, 6);
  const std::string name = kinds[kind];
  // Appended piece by piece: GCC 12 misreads a literal plus a temporary at -O3.
  std::string fault = "fault ";
  fault.append(std::to_string(station)).append(" ").append(name);
  if (name == "nak") fault.append("=").push_back("0123456789ABCDEF"[Pick(0, 15)]);
  if (name == "short") fault.append("=").append(std::to_string(Pick(1, 10)));
  if (name == "garbage" || name == "trail") fault.append("=").append(std::to_string(Pick(1, 24)));
  // Reaches to both sides of the time-out: with 200 ms the delay is 20 to 300 ms, so some answers
  // are merely slow and others come too late. The range needs a time-out of at least 60 ms, or its
  // upper end falls below 20.
  if (name == "delay")
    fault.append("=").append(std::to_string(Pick(20, 2 * options_.timeoutMs - 100)));
  Control(fault.append("*1"));
  ++injected_[kinds[kind]];
  ++faults_;
}

// A new set frequency or run command for a write tag whose last write was settled (acknowledged
// or failed for good) a while ago; a write still pending stays the tag's only one.
void SoakLine::AskWrites() {
  const int64_t now = NowUs();
  const auto every = static_cast<int64_t>(options_.writeEverySeconds * 1e6);
  for (size_t index = 0; index < tags_.size(); ++index) {
    if (!tags_[index].written) continue;
    const auto last = lastWrite_.find(index);
    if (last != lastWrite_.end()) {
      const WriteAsked& previous = writes_[last->second];
      // The interval counts from when the last write was asked, not from when it settled. With 3
      // s, a write asked at 10 s and settled at 14 s is followed by a new one at once.
      if (!Settled(previous.state) || now - previous.askedUs < every) continue;
    }
    const int64_t value = NextValue(index);
    const std::string refused =
        host_->QueueWrite(number_, tags_[index].name, std::to_string(value));
    if (!refused.empty()) throw std::runtime_error(Port() + ": write refused: " + refused);
    // Set after NextValue, which still needs the previous write, and before the push, so that the
    // size is the new entry's index.
    lastWrite_[index] = writes_.size();
    writes_.push_back({index, value, now});
    ++asked_;
  }
}

// Set frequencies never repeat on a tag, and a run command differs from the one before, so that
// a value in the record names the write it came from.
int64_t SoakLine::NextValue(size_t tag) {
  const int64_t count = written_[tag]++;
  if (tags_[tag].field == Field::kSet) return 500 + (count * 2477 + number_ * 1000) % 5501;
  const auto last = lastWrite_.find(tag);
  const int64_t before = last == lastWrite_.end() ? 0 : writes_[last->second].value;
  // Adds 2 or 4 modulo 6, so the value moves among 0, 2 and 4 and never stays: after 4 comes 0 or
  // 2.
  return (before + 2 * Pick(1, 2)) % 6;
}

// The clock is read on both sides of the pass, because an acknowledged write is later looked for
// in the record within just this window. A failed pass is only counted, since injected faults make
// some fail.
void SoakLine::WritePass() {
  const int64_t from = NowUs();
  const Answer pass = host_->OnDataWrite();
  const int64_t to = NowUs();
  if (!pass.ok) ++failedPasses_;
  Settle(from, to);
}

// The state of each write not yet settled, as the kernel reports it after a pass.
void SoakLine::Settle(int64_t fromUs, int64_t toUs) {
  for (const auto& [index, which] : lastWrite_) {
    WriteAsked& write = writes_[which];
    if (Settled(write.state)) continue;
    const auto record = host_->Tag(number_, tags_[index].name);
    // The host's record may still be that of the tag's previous write. Successive values on a tag
    // differ, so comparing the value keeps an old state from being taken for this write's.
    if (!record || record->writeValue != static_cast<double>(write.value)) continue;
    // Counts the change into the failed state, so a write that stays failed over several passes
    // counts once, and again only if it was pending in between.
    if (record->writeState == KV_WRITE_FAILED && write.state != KV_WRITE_FAILED)
      ++write.reportedFailures;
    write.state = record->writeState;
    if (!Settled(write.state)) continue;
    write.settledUs = toUs;
    write.passFromUs = fromUs;
    write.passToUs = toUs;
  }
}

void SoakLine::Scan() {
  const int64_t from = NowUs();
  const Answer scan = host_->OnDataRead();
  const int64_t to = NowUs();
  ++scans_;
  if (!scan.ok) ++failedScans_;
  const std::vector<KvTagRecord> records = host_->Tags(number_);
  for (size_t index = 0; index < tags_.size() && index < records.size(); ++index) {
    const KvTagRecord& record = records[index];
    if (tags_[index].written || record.quality != KV_QUALITY_GOOD) continue;
    // An unchanged time stamp means no new reading. Its value belongs to an earlier scan, and
    // checking it against this scan's window could call a right value wrong.
    if (record.timeStamp == lastStamp_[index]) continue;
    lastStamp_[index] = record.timeStamp;
    const Observation seen{static_cast<int64_t>(index), static_cast<int64_t>(record.value), from,
                           to};
    // Kept on disk, so that the values of a long run do not add to the heap being measured.
    if (std::fwrite(&seen, sizeof seen, 1, values_) != 1)
      throw std::runtime_error(Port() + ": cannot keep a value read");
    ++observed_;
  }
  // A write that reaches its final state during the scan is caught here, with the scan's window.
  Settle(from, to);
}

// No more faults, the server back; the writes still queued go out or expire, and a last scan
// reads everything.
void SoakLine::Finish() {
  // Comes first because Control needs a running simulator, and the run may end during a pause.
  if (!simulator_) StartAgain();
  Control("clear all");
  const int64_t until = NowUs() + kSettleUs;
  while (!AllSettled() && NowUs() < until) {
    WritePass();
    if (!AllSettled()) std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  Scan();
  // Only after the last scan, whose values have to be in the record too.
  Control("record off");
  // Taken while the host still exists; PrintCounters reads this text long after it is gone.
  status_ = host_->GetDeviceStatus().text;
  host_.reset();
}

bool SoakLine::AllSettled() const {
  for (const WriteAsked& write : writes_)
    if (!Settled(write.state)) return false;
  return true;
}

// The simulator must be running. An answer other than "ok" throws, which ends this line's run,
// since its later checks would rest on a command that was not carried out.
void SoakLine::Control(const std::string& command) {
  const std::string answer = simulator_->Control(command);
  if (answer != "ok") throw std::runtime_error(Port() + ": simulator: " + command + ": " + answer);
}

int SoakLine::Pick(int low, int high) {
  return std::uniform_int_distribution<int>(low, high)(random_);
}

// Called from the watching thread while this line works, so the counters are read through load().
std::string SoakLine::Progress() const {
  return Port() + " " + std::to_string(scans_.load()) + " scans, " +
         std::to_string(observed_.load()) + " values, " + std::to_string(asked_.load()) +
         " writes, " + std::to_string(faults_.load()) + " faults";
}

std::string SoakLine::Describe() const {
  std::string text = Port() + " (" + KindName(plan_.kind);
  if (plan_.resets) {
    char every[64];
    std::snprintf(every, sizeof every, ", station 2 reset every %g min",
                  options_.resetEveryMinutes);
    text += every;
  }
  if (plan_.restarts) text += ", server restarted " + std::to_string(restartsDone_) + " times";
  return text + ")";
}

// Needs Run to have finished, as it reads the files and lists that the line's thread fills. It
// prints the line's own figures and adds them to `totals`, so one object can go through all the
// lines.
void SoakLine::Report(LineTotals& totals) {
  const ValueRecord record(recordFiles_);
  std::printf(
      "%s: %lld scans (%lld reported a failure), write passes reporting one: %lld; "
      "resets %d\n",
      Describe().c_str(), static_cast<long long>(scans_.load()),
      static_cast<long long>(failedScans_.load()), static_cast<long long>(failedPasses_.load()),
      resetsDone_);
  std::string faults;
  for (const auto& [kind, count] : injected_)
    faults += (faults.empty() ? "" : ", ") + kind + " " + std::to_string(count);
  std::printf("  faults injected: %s\n", faults.empty() ? "none" : faults.c_str());
  int64_t transactions = 0;
  PrintCounters(transactions);
  int64_t wrong = 0;
  CheckValues(record, wrong);
  std::printf("  values read: %lld, checked against %zu record entries; wrong values: %lld\n",
              static_cast<long long>(observed_.load()), record.Entries(),
              static_cast<long long>(wrong));
  std::map<int32_t, int64_t> ends;
  int64_t reported = 0;
  for (const WriteAsked& write : writes_) {
    ++ends[write.state];
    reported += write.reportedFailures;
  }
  std::printf(
      "  writes asked: %zu: acknowledged %lld, expired %lld, refused %lld, dropped %lld, "
      "pending %lld; reported failed and sent again: %lld\n",
      writes_.size(), static_cast<long long>(ends[KV_WRITE_DONE]),
      static_cast<long long>(ends[KV_WRITE_EXPIRED]),
      static_cast<long long>(ends[KV_WRITE_REFUSED]),
      static_cast<long long>(ends[KV_WRITE_DROPPED]),
      static_cast<long long>(ends[KV_WRITE_PENDING] + ends[KV_WRITE_FAILED]),
      static_cast<long long>(reported));
  const int64_t lost = CheckAcknowledged(record);
  std::vector<std::string> notes;
  const ChangeFigures changes = CheckChanges(record, notes);
  for (size_t i = 0; i < notes.size() && i < 10; ++i) std::printf("  %s\n", notes[i].c_str());
  std::printf(
      "  written values changed %lld times: by writes %lld, by resets %lld; taken though "
      "refused %lld, taken unacknowledged and then reported expired %lld, late writes "
      "%lld, unexplained %lld; lost writes %lld\n",
      static_cast<long long>(changes.changes), static_cast<long long>(changes.byWrites),
      static_cast<long long>(changes.byResets), static_cast<long long>(changes.takenThoughRefused),
      static_cast<long long>(changes.takenUnacknowledged), static_cast<long long>(changes.late),
      static_cast<long long>(changes.unexplained), static_cast<long long>(lost));
  totals.transactions += transactions;
  totals.values += observed_.load();
  totals.wrong += wrong;
  totals.writes += static_cast<int64_t>(writes_.size());
  totals.lost += lost;
  totals.changes += changes;
}

// Every value read must be one its inverter had when it took a request during that scan.
void SoakLine::CheckValues(const ValueRecord& record, int64_t& wrong) const {
  // Goes back to the start, and is also needed in itself: a stream may not turn from writing to
  // reading without a flush or a move.
  std::rewind(values_);
  Observation seen{};
  while (std::fread(&seen, sizeof seen, 1, values_) == 1) {
    const SoakTag& tag = tags_.at(static_cast<size_t>(seen.tag));
    if (record.Had(tag.station, tag.field, tag.bit, seen.value, seen.fromUs, seen.toUs)) continue;
    // Every wrong value counts, but only the first ten are printed.
    if (++wrong <= 10)
      std::printf("  wrong value: %s = %lld, read between %lld and %lld us\n", tag.name.c_str(),
                  static_cast<long long>(seen.value), static_cast<long long>(seen.fromUs),
                  static_cast<long long>(seen.toUs));
  }
}

// An acknowledged write must be in the record as taken during the pass that acknowledged it.
int64_t SoakLine::CheckAcknowledged(const ValueRecord& record) const {
  int64_t lost = 0;
  for (const WriteAsked& write : writes_) {
    // Other outcomes promise nothing about the record; whether they left a change there is for
    // CheckChanges to judge.
    if (write.state != KV_WRITE_DONE) continue;
    const SoakTag& tag = tags_[write.tag];
    if (record.Had(tag.station, tag.field, 0, write.value, write.passFromUs, write.passToUs))
      continue;
    if (++lost <= 10)
      std::printf("  lost write: %s = %lld, acknowledged, not in the record\n", tag.name.c_str(),
                  static_cast<long long>(write.value));
  }
  return lost;
}

// For each written tag, gathers its writes and its station's resets and has them matched with the
// changes in that station's record. A change therefore has to be explained by a write to the same
// tag or a reset of the same station.
ChangeFigures SoakLine::CheckChanges(const ValueRecord& record,
                                     std::vector<std::string>& notes) const {
  ChangeFigures figures;
  for (size_t index = 0; index < tags_.size(); ++index) {
    const SoakTag& tag = tags_[index];
    if (!tag.written) continue;
    std::vector<WrittenValue> writes;
    for (const WriteAsked& write : writes_)
      if (write.tag == index)
        writes.push_back({write.value, write.askedUs, write.settledUs, write.state == KV_WRITE_DONE,
                          write.state == KV_WRITE_REFUSED});
    std::vector<ResetSpan> resets;
    for (const auto& [station, span] : resets_)
      if (station == tag.station) resets.push_back(span);
    std::vector<std::string> found;
    // The namespace is spelled out because the member function of the same name would hide the
    // free one.
    figures += kv::soak::CheckChanges(record.Of(tag.station), tag.field, writes, resets, found);
    for (const std::string& note : found) notes.push_back(tag.name + ": " + note);
  }
  return figures;
}

// The kernel's counters of each inverter: transactions and errors by kind.
void SoakLine::PrintCounters(int64_t& transactions) const {
  // Relies on the form of the status text: a line starts with "entry ", names its station up to a
  // comma, and has its counters after "; ". Lines without these parts are passed over.
  std::istringstream lines(status_);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("entry ", 0) != 0) continue;
    const size_t station = line.find("station ");
    const size_t counters = line.find("; ");
    if (station == std::string::npos || counters == std::string::npos) continue;
    std::printf("  station %s: %s\n",
                line.substr(station + 8, line.find(',', station) - station - 8).c_str(),
                line.substr(counters + 2).c_str());
    const size_t requests = line.find("requests ", counters);
    // Skips the 9 characters of "requests "; stoll then reads the digits and stops at whatever
    // follows them.
    if (requests != std::string::npos) transactions += std::stoll(line.substr(requests + 9));
  }
}

}  // namespace kv::soak
