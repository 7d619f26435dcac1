// Running one channel on its own thread: start, scans, writes asked for, stop and join.
#include "session/ChannelRunner.h"

#include <algorithm>
#include <chrono>

#include "base/Define.h"
#include "session/AddressCheck.h"
#include "values/Display.h"
#include "values/English.h"
#include "values/TagFormat.h"
#include "values/TagReasons.h"

namespace kvhost {
namespace {

using Clock = std::chrono::steady_clock;

std::string Shown(const std::string& text) {
  std::string shown = EnglishTypes(DisplayAnsi(text));
  while (!shown.empty() && (shown.back() == '\n' || shown.back() == '\r')) shown.pop_back();
  return shown;
}

// Puts the two bytes together low byte first: F4 01 (hex) gives 0x01F4, 500 ms. Reading bytes asks
// nothing of the block's alignment, but the block has to reach past Interval.
uint16_t IntervalOf(const Block& block) {
  return static_cast<uint16_t>(block[offsetof(kv::TPDB, Interval)] |
                               block[offsetof(kv::TPDB, Interval) + 1] << 8);
}

}  // namespace

// The driver, kernel and listener are kept as references and used on the channel's thread, so they
// must outlive the runner. A maxScans of 0 means no limit.
ChannelRunner::ChannelRunner(int32_t number, Channel channel, const DriverLibrary& driver,
                             const Kernel& kernel, ChannelListener& listener, int maxScans)
    : number_(number),
      channel_(std::move(channel)),
      driver_(driver),
      kernel_(kernel),
      listener_(listener),
      maxScans_(maxScans) {}

// A std::thread destroyed while joinable ends the program, and the thread uses this object's
// members, so it has to be over before they go.
ChannelRunner::~ChannelRunner() {
  Stop();
  Join();
}

// Call it once: assigning over a thread that is still joinable ends the program.
void ChannelRunner::Start() {
  thread_ = std::thread([this] { Run(); });
}

// Only queues; whether the tag exists is left to the kernel in SendWrites. The notify cuts
// WaitForNextScan short, so the write need not wait out the period.
void ChannelRunner::Write(const std::string& tag, const std::string& value, WriteReport report) {
  std::lock_guard lock(mutex_);
  writes_.push_back({tag, value, std::move(report)});
  wake_.notify_all();
}

void ChannelRunner::Stop() {
  // Set under the lock that WaitForNextScan tests it with, or the notify could fall between its
  // test and its sleep and be missed. A scan under way is finished first.
  std::lock_guard lock(mutex_);
  stop_ = true;
  wake_.notify_all();
}

void ChannelRunner::Join() {
  if (thread_.joinable()) thread_.join();
}

bool ChannelRunner::HasTag(const std::string& tag) const {
  return !AddressOf(tag).empty();
}

std::string ChannelRunner::AddressOf(const std::string& tag) const {
  for (const Tag& known : channel_.tags)
    if (known.name == tag) return known.address;
  return {};
}

std::string ChannelRunner::Where() const {
  return "channel " + std::to_string(number_) + " (" + channel_.name + ")";
}

bool ChannelRunner::Initialise() {
  // The driver gets a copy; channel_.block stays as configured for the address checks and the
  // interval.
  Block block = channel_.block;
  const DriverAnswer answer = driver_.IniDriver(number_, 0, block);
  if (!answer.ok) {
    listener_.OnFailure(Where() + ": the driver did not start" +
                        (answer.text.empty() ? std::string() : ": " + Shown(answer.text)));
    return false;
  }
  listener_.OnMessage(Where() + ": " + Shown(answer.text));
  const std::vector<KvTagRecord> tags = kernel_.Tags(number_);
  // Kernel rows are matched to the configured tags by index, and a row beyond them is reported
  // under the channel. A refused address does not keep the channel from starting.
  for (size_t i = 0; i < tags.size(); ++i) {
    if (tags[i].quality != KV_QUALITY_INVALID) continue;
    const std::string origin = i < channel_.tags.size() ? channel_.tags[i].origin : Where();
    std::string why = AddressProblem(tags[i].address, channel_.block);
    if (why.empty() && tags[i].writeMessage[0]) why = tags[i].writeMessage;
    listener_.OnFailure(origin + ": tag " + tags[i].name + ": address '" + tags[i].address +
                        "' refused by the driver" + (why.empty() ? std::string() : ": " + why));
  }
  return true;
}

void ChannelRunner::SendWrites() {
  std::deque<AskedWrite> writes;
  {
    std::lock_guard lock(mutex_);
    // Taken out in one step, so that Write is not held up while kernel and driver work. Writes
    // added meanwhile wait for the next pass.
    writes.swap(writes_);
  }
  std::vector<std::pair<AskedWrite, std::string>> asked;
  for (AskedWrite& write : writes) {
    std::string refusal = kernel_.Write(number_, write.tag, write.value);
    if (refusal.empty()) {
      written_.insert(write.tag);
    } else {
      ++refusedWrites_;
      listener_.OnFailure("write " + write.tag + " " + write.value + ": " + refusal);
    }
    // Has to come last, as the move empties what the lines above still read.
    if (write.report) asked.emplace_back(std::move(write), std::move(refusal));
  }
  KvChannelRecord state;
  if (kernel_.ChannelState(number_, state) && state.pendingWrites != 0) {
    const DriverAnswer answer = driver_.OnDataWrite(number_, 0);
    if (!answer.ok) listener_.OnFailure(Where() + ": write: " + Shown(answer.text));
  }
  // After the driver's turn, so that the records show what became of the writes.
  Report(asked);
}

void ChannelRunner::Report(const std::vector<std::pair<AskedWrite, std::string>>& asked) const {
  if (asked.empty()) return;
  const std::vector<KvTagRecord> tags = kernel_.Tags(number_);
  for (const auto& [write, refusal] : asked) {
    // Stays zeroed when the kernel has no tag of that name.
    KvTagRecord record{};
    for (const KvTagRecord& tag : tags)
      if (write.tag == tag.name) record = tag;
    // mutex_ is not held here, so a report may itself call Write.
    write.report(refusal, record);
  }
}

void ChannelRunner::Scan() {
  SendWrites();
  ScanSnapshot snapshot;
  const DriverAnswer read = driver_.OnDataRead(number_, 0);
  snapshot.scanOk = read.ok;
  snapshot.scanText = Shown(read.text);
  lastScanOk_ = read.ok;
  lastScanText_ = snapshot.scanText;
  snapshot.deviceStatus = Shown(driver_.GetDeviceStatus().text);
  snapshot.number = number_;
  snapshot.name = channel_.name;
  kernel_.ChannelState(number_, snapshot.state);
  snapshot.tags = kernel_.Tags(number_);
  snapshot.reasons = TagReasons(snapshot.scanText, snapshot.deviceStatus, snapshot.tags);
  // An invalid tag had its address refused, so the address check's reason replaces the one drawn
  // from the scan. The index needs TagReasons to give one entry per tag.
  for (size_t i = 0; i < snapshot.tags.size(); ++i)
    if (snapshot.tags[i].quality == KV_QUALITY_INVALID)
      snapshot.reasons[i] = AddressProblem(snapshot.tags[i].address, channel_.block);
  for (const Tag& tag : channel_.tags) snapshot.origins.push_back(tag.origin);
  snapshot.scanTime = driver_.DetectScanTime();
  snapshot.scans = ++scans_;
  listener_.OnScan(snapshot);
}

void ChannelRunner::WaitForNextScan(Clock::time_point start) {
  // The longer of the two counts, measured from the scan's start: with 200 and 500 ms and a scan
  // of 120 ms, 380 ms are left to wait.
  const int period = std::max<int>(driver_.DetectScanTime(), IntervalOf(channel_.block));
  const Clock::time_point next = start + std::chrono::milliseconds(period);
  // A scan as long as its period goes on at once, without a wait that has already timed out.
  if (Clock::now() >= next) return;
  std::unique_lock lock(mutex_);
  wake_.wait_until(lock, next, [this] { return stop_ || !writes_.empty(); });
}

void ChannelRunner::Run() {
  if (Initialise()) {
    while (maxScans_ == 0 || scans_ < maxScans_) {
      {
        std::lock_guard lock(mutex_);
        if (stop_) break;
      }
      const Clock::time_point start = Clock::now();
      Scan();
      WaitForNextScan(start);
    }
    // What was asked last still goes out.
    SendWrites();
    // Has to follow the last SendWrites, whose results it reads.
    TakeWriteOutcomes();
  } else {
    failed_ = true;
  }
  driver_.FreeDriver();
  listener_.OnMessage(Where() + ": driver freed");
  // Set before the call, so that a listener asking Finished() in it gets true.
  finished_ = true;
  listener_.OnFinished();
}

// A tag written several times is judged by its state at the end, not write by write. Refused
// writes are not in written_; Problems counts them apart.
void ChannelRunner::TakeWriteOutcomes() {
  for (const KvTagRecord& tag : kernel_.Tags(number_))
    if (written_.count(tag.name) && tag.writeState != KV_WRITE_DONE)
      unacknowledged_.push_back(tag.name);
}

std::vector<std::string> ChannelRunner::Problems() const {
  if (failed_) return {"did not start"};
  std::vector<std::string> problems;
  // Tested first, since lastScanOk_ starts false and would read as a failed scan.
  if (scans_ == 0)
    problems.emplace_back("no scan done");
  else if (!lastScanOk_)
    problems.push_back("last scan failed" +
                       (lastScanText_.empty() ? std::string() : ": " + lastScanText_));
  if (refusedWrites_)
    problems.push_back(std::to_string(refusedWrites_) + " write(s) refused by the kernel");
  for (const std::string& tag : unacknowledged_)
    problems.push_back("write of " + tag + " not acknowledged");
  return problems;
}

}  // namespace kvhost
