// The gateway: its inverters and tags set up, the view taken in after each scan, and writes
// waited for.
#include "serve/gateway/Gateway.h"

#include <cmath>
#include <cstddef>
#include <cstring>
#include <future>
#include <optional>

#include "base/CountedText.h"
#include "base/Define.h"
#include "base/IntegerText.h"
#include "serve/gateway/PointTable.h"
#include "values/Failure.h"
#include "values/TagFormat.h"

namespace kvhost {
namespace {

// The series of a device entry's type index (1..3); the block's own type name is in the
// driver's code page.
constexpr const char* kSeries[] = {"A500", "E500", "F500"};

// The inverters a parameter block configures: entries whose type is set.
std::vector<GatewayDevice> DevicesOf(const Channel& channel, int32_t number,
                                     const std::string& gateway) {
  // Entry numbers here are the block's own, counted from 0, and unset entries leave gaps: types 0,
  // 2, 1 give entries 1 and 2, of series E500 and A500.
  std::vector<GatewayDevice> devices;
  const size_t first = offsetof(kv::TPDB, Devices);
  for (int32_t entry = 0; entry < kv::kDeviceCount; ++entry) {
    const size_t at = first + static_cast<size_t>(entry) * sizeof(kv::TDeviceEntry);
    // A block shorter than the full structure yields the entries that lie wholly inside it;
    // reading past its end is what this stops.
    if (at + sizeof(kv::TDeviceEntry) > channel.block.size()) break;
    const uint8_t* bytes = channel.block.data() + at;
    const uint8_t type = bytes[offsetof(kv::TDeviceEntry, TypeIndex)];
    // Besides skipping unset entries, this keeps `type - 1` within the three rows of kSeries.
    if (type < 1 || type > 3) continue;
    GatewayDevice device;
    device.channel = number;
    device.entry = entry;
    // The station as the kernel and the driver read it, from the entry's address text.
    kv::TDeviceEntry held{};
    // Copied into a local first, since nothing guarantees that the byte block is aligned for the
    // structure.
    std::memcpy(&held, bytes, sizeof held);
    const std::optional<int64_t> station = kv::ReadStation(kv::CountedView(held.Address));
    // An address text that gives no station leaves -1; the inverter is still listed and gets its
    // tags.
    device.station = station ? static_cast<int32_t>(*station) : -1;
    device.type = kSeries[type - 1];
    device.name = gateway + "-inv" + std::to_string(entry);
    devices.push_back(device);
  }
  return devices;
}

// Gives one index per row of kPoints, in that order, because GatewayView::Point() looks a row up
// by its position. A missing tag must therefore push -1 rather than be left out, or the later rows
// would shift.
std::vector<int32_t> PointIndexes(const GatewayDevice& device,
                                  const std::vector<KvTagRecord>& tags) {
  std::vector<int32_t> points;
  for (const PointDef& point : kPoints) {
    const std::string name = PointTagName(device.entry, point);
    int32_t found = -1;
    for (size_t i = 0; i < tags.size() && found < 0; ++i)
      if (name == tags[i].name) found = static_cast<int32_t>(i);
    points.push_back(found);
  }
  return points;
}

// The result points into `view`, so the caller has to hold that view for as long as it uses the
// record.
const KvTagRecord* FindTag(const GatewayView& view, int32_t channel, const std::string& name) {
  const GatewayChannel* shown = view.Channel(channel);
  if (!shown) return nullptr;
  for (const KvTagRecord& tag : shown->tags)
    if (name == tag.name) return &tag;
  return nullptr;
}

// Rounds to the nearest whole number, halves away from zero: 4999.6 becomes "5000". Write()
// compares and records the value rounded the same way, so that it matches what was sent.
std::string ValueText(double raw) {
  return std::to_string(std::lround(raw));
}

}  // namespace

// Starts with an empty view of serial 0, so View() has something to return before Prepare() has
// run.
Gateway::Gateway(std::string name, std::chrono::milliseconds writeExpiry)
    : name_(std::move(name)),
      writeExpiry_(writeExpiry),
      view_(std::make_shared<const GatewayView>()) {}

// Destroying a std::thread that is still joinable ends the process, so the refresher has to be
// joined here if the run did not do it.
Gateway::~Gateway() {
  Stopped();
}

void Gateway::Add(std::unique_ptr<Service> service) {
  services_.push_back(std::move(service));
}

// The lock covers the copy of the pointer alone. A published view is not changed afterwards but
// replaced, so the caller may read its copy without a lock while newer ones come in.
std::shared_ptr<const GatewayView> Gateway::View() const {
  std::lock_guard lock(mutex_);
  return view_;
}

std::shared_ptr<const GatewayView> Gateway::WaitForChange(uint64_t serial,
                                                          std::chrono::milliseconds timeout) const {
  std::unique_lock lock(mutex_);
  // The serial is tested under the lock before sleeping, so a view taken in since the caller read
  // `serial` returns at once. After a timeout the serial is unchanged, which is how a caller tells
  // the two apart.
  changed_.wait_for(lock, timeout, [&] { return view_->serial > serial; });
  return view_;
}

void Gateway::Log(const std::string& text) {
  if (monitor_) monitor_->OnMessage(text);
}

void Gateway::Warn(const std::string& text) {
  if (monitor_) monitor_->OnFailure(text);
}

// Adds the gateway's tags to the channels themselves, so it has to run before the project file is
// written from them. The first view lists channels and inverters; tags and point indexes come with
// TakeIn().
void Gateway::Prepare(std::vector<Channel>& channels) {
  auto view = std::make_shared<GatewayView>();
  for (size_t i = 0; i < channels.size(); ++i) {
    Channel& channel = channels[i];
    // Channels count from 1, and Write() turns the number back into an index of runners_.
    const int32_t number = static_cast<int32_t>(i + 1);
    GatewayChannel shown;
    shown.number = number;
    shown.name = channel.name;
    view->channels.push_back(shown);
    for (const GatewayDevice& device : DevicesOf(channel, number, name_)) {
      // An entry is also the unit identifier, so it must be unique over all channels: entry 3 on
      // channels 1 and 2 ends the start here.
      if (const GatewayDevice* other = view->Device(device.entry))
        throw Failure(channel.name, "inverter entry " + std::to_string(device.entry) +
                                        " is also on channel " + std::to_string(other->channel) +
                                        "; the Modbus unit identifier must name one inverter");
      // All names are checked before the first tag of this inverter is added; otherwise the
      // gateway's own tags would be found as clashes.
      for (const PointDef& point : kPoints) {
        const std::string name = PointTagName(device.entry, point);
        for (const Tag& tag : channel.tags)
          if (tag.name == name)
            throw Failure(tag.origin, "tag name '" + name + "' is the gateway's own");
      }
      for (const PointDef& point : kPoints)
        channel.tags.push_back({PointTagName(device.entry, point),
                                PointAddress(device.entry, point), channel.name + " (serve)"});
      view->devices.push_back(device);
    }
  }
  if (view->devices.empty()) throw Failure("serve", "the channels configure no inverter");
  std::lock_guard lock(mutex_);
  view_ = std::move(view);
}

// Puts the gateway between the run and its monitor: events arrive here first and are passed on.
// Until this call, Log() and Warn() drop their text.
ChannelListener& Gateway::Listener(ChannelListener& monitor) {
  monitor_ = &monitor;
  return *this;
}

void Gateway::Starting(const std::vector<std::unique_ptr<ChannelRunner>>& runners) {
  // These are borrowed pointers: the runners must live until Stopped() has joined the refresher.
  // The list is filled before the thread starts because Refresh() reads it without a lock.
  for (const auto& runner : runners) runners_.push_back(runner.get());
  refresher_ = std::thread([this] { Refresh(); });
  // started_ rises after a service's Start() has returned. If the third one throws, it is 2, and
  // Stopped() stops the first two before the exception goes on.
  for (; started_ < services_.size(); ++started_) {
    Service& service = *services_[started_];
    try {
      service.Start();
    } catch (const std::exception&) {
      Stopped();
      throw;
    }
    Log("serve: " + service.Name() + " started");
  }
}

// May run more than once, after a failed start and again from the destructor: by then the thread
// is joined and started_ is 0, so nothing is left to do.
void Gateway::Stopped() {
  {
    // The flag is set under the mutex so that Refresh() cannot miss it between its test and its
    // wait. The lock ends before the join, since Refresh() needs the mutex to return.
    std::lock_guard lock(mutex_);
    stopping_ = true;
    stop_.notify_all();
  }
  if (refresher_.joinable()) refresher_.join();
  // Services stop in the reverse order of their start.
  while (started_ > 0) {
    Service& service = *services_[--started_];
    service.Stop();
    Log("serve: " + service.Name() + " stopped");
  }
}

void Gateway::OnMessage(const std::string& text) {
  if (monitor_) monitor_->OnMessage(text);
}

void Gateway::OnFailure(const std::string& text) {
  if (monitor_) monitor_->OnFailure(text);
}

// The view is renewed before the monitor hears of the scan, so a monitor that asks for View()
// finds this scan's values in it.
void Gateway::OnScan(const ScanSnapshot& snapshot) {
  TakeIn(snapshot.number, snapshot.state, snapshot.tags, &snapshot.deviceStatus);
  WatchLate(snapshot);
  if (monitor_) monitor_->OnScan(snapshot);
}

void Gateway::Refresh() {
  constexpr auto kPeriod = std::chrono::milliseconds(10);
  std::unique_lock lock(mutex_);
  while (!stop_.wait_for(lock, kPeriod, [this] { return stopping_; })) {
    // TakeIn() locks the same mutex, which is not recursive, so it has to be free here; readers
    // are not held up while the runners are asked either.
    lock.unlock();
    for (ChannelRunner* runner : runners_) {
      if (runner->Finished()) continue;
      KvChannelRecord state{};
      std::vector<KvTagRecord> tags = runner->Tags();
      if (!tags.empty() && runner->State(state)) TakeIn(runner->Number(), state, std::move(tags));
    }
    lock.lock();
  }
}

namespace {

bool Same(const KvTagRecord& a, const KvTagRecord& b) {
  return a.value == b.value && a.timeStamp == b.timeStamp && a.quality == b.quality &&
         a.writeState == b.writeState && a.writeTime == b.writeTime && a.writeValue == b.writeValue;
}

// Tags are compared by position, so both lists must be in the same order.
bool Same(const std::vector<KvTagRecord>& a, const std::vector<KvTagRecord>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (!Same(a[i], b[i])) return false;
  return true;
}

}  // namespace

void Gateway::TakeIn(int32_t channel, const KvChannelRecord& state, std::vector<KvTagRecord> tags,
                     const std::string* deviceStatus) {
  std::lock_guard lock(mutex_);
  const GatewayChannel* known = view_->Channel(channel);
  // An unchanged table makes no new view. Without this test each 10 ms poll would raise the serial
  // and wake every waiting service for nothing.
  if (!known || (Same(known->tags, tags) && known->state.scans == state.scans &&
                 (!deviceStatus || *deviceStatus == known->deviceStatus)))
    return;
  // Works on a copy, as services may still be reading the current view. `known` points into that
  // current view and stays valid until view_ is replaced below.
  auto view = std::make_shared<GatewayView>(*view_);
  // Names are searched for on the first table and when the number of tags changes; otherwise the
  // indexes are carried over. This has to come before `tags` is moved into the channel.
  for (GatewayDevice& device : view->devices)
    if (device.channel == channel && (device.points.empty() || known->tags.size() != tags.size()))
      device.points = PointIndexes(device, tags);
  for (GatewayChannel& shown : view->channels) {
    if (shown.number != channel) continue;
    shown.state = state;
    shown.tags = std::move(tags);
    if (deviceStatus) shown.deviceStatus = *deviceStatus;
  }
  ++view->serial;
  view->takenMs = NowMs();
  // Stored while the mutex is held: a reader that sees the new serial and then calls View() waits
  // for the lock and gets the matching view, not the one before.
  serial_.store(view->serial, std::memory_order_release);
  view_ = std::move(view);
  changed_.notify_all();
}

// Compares each scan with the writes whose clients got an answer other than acknowledged. An entry
// goes once its tag has settled, whatever the result, so one write is reported at most once.
void Gateway::WatchLate(const ScanSnapshot& snapshot) {
  std::vector<std::string> late;
  {
    std::lock_guard lock(mutex_);
    for (const KvTagRecord& tag : snapshot.tags) {
      const auto found = unanswered_.find({snapshot.number, tag.name});
      if (found == unanswered_.end()) continue;
      if (tag.writeState == KV_WRITE_DONE && std::fabs(tag.writeValue - found->second.asked) < 1e-9)
        late.push_back(std::string("write ") + tag.name + " = " + ValueText(tag.writeValue) +
                       ": acknowledged by the inverter after its client was answered '" +
                       found->second.outcome + "'");
      if (Settled(tag)) unanswered_.erase(found);
    }
  }
  // Reported after the lock is released, so the monitor is not called with the mutex held.
  for (const std::string& text : late) Warn(text);
}

WriteOutcome Gateway::Write(int32_t channel, const std::string& tag, double raw) {
  WriteOutcome outcome;
  if (channel < 1 || static_cast<size_t>(channel) > runners_.size() ||
      runners_[static_cast<size_t>(channel - 1)]->Finished()) {
    outcome.message = "channel " + std::to_string(channel) + " is not running";
    return outcome;
  }
  // Shared with the callback, which may run after this method has given up waiting and returned; a
  // promise on the stack would be gone by then.
  auto promise = std::make_shared<std::promise<WriteOutcome>>();
  std::future<WriteOutcome> future = promise->get_future();
  runners_[static_cast<size_t>(channel - 1)]->Write(
      tag, ValueText(raw), [promise, raw](const std::string& refusal, const KvTagRecord& record) {
        promise->set_value(OutcomeOf(refusal, record, raw));
      });
  // One deadline serves both waits below, so a failure reported late does not earn the write a
  // second full expiry.
  const auto deadline = std::chrono::steady_clock::now() + writeExpiry_;
  bool reported = future.wait_until(deadline) == std::future_status::ready;
  if (reported) outcome = future.get();
  // A write that failed on the line stays with the kernel, which sends it again until it is
  // acknowledged or expires: its outcome is the one it settles on.
  while (reported && outcome.result == WriteResultFailed &&
         std::chrono::steady_clock::now() < deadline) {
    // Waking at least every 50 ms keeps the deadline in force even when no new view arrives.
    const std::shared_ptr<const GatewayView> view =
        WaitForChange(View()->serial, std::chrono::milliseconds(50));
    const KvTagRecord* record = FindTag(*view, channel, tag);
    // The tag now holds another value, so a later write has replaced this one: with 5000 asked and
    // 3000 in the record, the wait ends and the failure already reported stands.
    if (!record || std::fabs(record->writeValue - std::round(raw)) > 1e-9) break;
    if (Settled(*record)) outcome = OutcomeOf("", *record, std::round(raw));
    if (Settled(*record)) break;
  }
  if (!reported ||
      (outcome.result == WriteResultFailed && std::chrono::steady_clock::now() >= deadline)) {
    outcome.result = WriteResultExpired;
    outcome.message =
        "no outcome within the write's expiry (" + std::to_string(writeExpiry_.count()) + " ms)";
  }
  if (outcome.result != WriteResultAcknowledged) {
    std::lock_guard lock(mutex_);
    // Remembered for WatchLate(), as the kernel may still get the write through. A newer write to
    // the same tag overwrites the entry.
    unanswered_[{channel, tag}] = {std::lround(raw) * 1.0, WriteResultName(outcome.result)};
  }
  return outcome;
}

}  // namespace kvhost
