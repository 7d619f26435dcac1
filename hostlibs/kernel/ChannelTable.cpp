// The channel's tag records, its state and the writes host programs queue.
#include "hostlibs/kernel/ChannelTable.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "hostlibs/kernel/Clock.h"

namespace kv::kernel {

// Holds one channel's tag records, its state and its write queue behind a single mutex, so that
// threads see whole records. A tag is known by the index AddTag gives it, which is also its place
// in records_ and info_. A write enters through QueueWrite, is handed out by Writes and is settled
// by WriteDone, WriteFailed, WriteRejected or WriteRefused, unless it is dropped or expires first.
// The registry at the end finds tables by channel number under a mutex of its own.
ChannelTable::ChannelTable(int32_t channel, WritePolicy policy, const LineClock& clock)
    : channel_(channel), clock_(clock), queue_(policy) {}

void ChannelTable::SetText(char* field, size_t size, const std::string& text) {
  // One byte is kept for the terminator: a 70-byte text in a 64-byte field keeps 63. The size must
  // be at least 1, or the subtraction wraps.
  const size_t kept = std::min(size - 1, text.size());
  // Clearing the whole field first terminates the text and leaves no tail of a longer earlier one.
  std::fill_n(field, size, '\0');
  std::copy_n(text.data(), kept, field);
}

// Records and infos are appended together and not removed here, so an index stays good for the
// life of the table.
int32_t ChannelTable::AddTag(const std::string& name, const std::string& address) {
  std::lock_guard<std::mutex> hold(lock_);
  KvTagRecord record{};
  record.quality = KV_QUALITY_NOT_READ;
  record.access = -1;
  record.device = -1;
  SetText(record.name, sizeof record.name, name);
  SetText(record.address, sizeof record.address, address);
  records_.push_back(record);
  info_.push_back({});
  const auto index = static_cast<int32_t>(records_.size() - 1);
  // With a duplicate name, emplace keeps the first tag's index; the later tag is still reachable
  // by index or address.
  names_.emplace(name, index);
  state_.tags = index + 1;
  return index;
}

// An index that AddTag did not give throws std::out_of_range through at().
void ChannelTable::SetTagInfo(int32_t tag, int32_t access, int32_t device, bool valid) {
  std::lock_guard<std::mutex> hold(lock_);
  KvTagRecord& record = records_.at(static_cast<size_t>(tag));
  record.access = valid ? access : -1;
  record.device = device;
  if (!valid) record.quality = KV_QUALITY_INVALID;
  info_.at(static_cast<size_t>(tag)) = {valid, access};
}

void ChannelTable::SetChannelInfo(const std::string& port, const std::string& device,
                                  const std::string& line) {
  std::lock_guard<std::mutex> hold(lock_);
  SetText(state_.port, sizeof state_.port, port);
  SetText(state_.device, sizeof state_.device, device);
  SetText(state_.line, sizeof state_.line, line);
}

int32_t ChannelTable::Count() {
  std::lock_guard<std::mutex> hold(lock_);
  return static_cast<int32_t>(records_.size());
}

bool ChannelTable::ReadTag(int32_t tag, KvTagRecord& record) {
  std::lock_guard<std::mutex> hold(lock_);
  if (tag < 0 || static_cast<size_t>(tag) >= records_.size()) return false;
  record = records_[static_cast<size_t>(tag)];
  return true;
}

void ChannelTable::ReadChannel(KvChannelRecord& record) {
  std::lock_guard<std::mutex> hold(lock_);
  // The pending count is taken from the queue at each read, so the methods that change the queue
  // need not maintain it.
  state_.pendingWrites = static_cast<int32_t>(queue_.Size());
  record = state_;
}

// The caller holds lock_. A name wins over an equal address, and among equal addresses the lowest
// index wins.
std::optional<int32_t> ChannelTable::FindTag(const std::string& name) const {
  const auto found = names_.find(name);
  if (found != names_.end()) return found->second;
  for (size_t i = 0; i < records_.size(); ++i)
    if (name == records_[i].address) return static_cast<int32_t>(i);
  return std::nullopt;
}

// An empty answer means the tag may be written. The caller holds lock_ and passes an index already
// checked.
std::string ChannelTable::Refusal(int32_t tag) const {
  const KvTagRecord& record = records_[static_cast<size_t>(tag)];
  const std::string named = std::string("tag '") + record.name + "' (" + record.address + ")";
  const TagInfo& info = info_[static_cast<size_t>(tag)];
  if (!info.valid) return named + " was refused by the driver";
  if (info.access != 1 && info.access != 2) return named + " is read-only";
  return "";
}

std::string ChannelTable::QueueWrite(const std::string& name, const std::string& text) {
  // Parsing needs no shared state, so it runs before the lock; a bad value is reported only after
  // the tag's own refusals.
  const std::optional<WriteValue> value = ParseWriteValue(text);
  std::lock_guard<std::mutex> hold(lock_);
  const std::optional<int32_t> tag = FindTag(name);
  if (!tag) return "channel " + std::to_string(channel_) + " has no tag '" + name + "'";
  if (std::string refusal = Refusal(*tag); !refusal.empty()) return refusal;
  if (!value) return "'" + text + "' is not a value (decimal, 0x hexadecimal, true or false)";
  // The queue time comes from the steady clock, the same one TakeExpired measures by, so changes
  // of the wall clock do not alter a write's age.
  const PushResult pushed = queue_.Push(*tag, *value, clock_.SteadyMs());
  if (!pushed.refusal.empty()) return pushed.refusal;
  if (pushed.dropped) {
    const QueuedWrite& oldest = *pushed.dropped;
    KvTagRecord& record = records_[static_cast<size_t>(oldest.tag)];
    dropped_.push_back(std::string(record.name) + " = " + ValueText(oldest.value.number));
    // The record shows the tag's latest write. If another write for the same tag is still queued,
    // the loss of the older one goes only into dropped_.
    if (!queue_.HoldsTag(oldest.tag)) {
      record.writeState = KV_WRITE_DROPPED;
      record.writeTime = NowMs();
      SetText(record.writeMessage, sizeof record.writeMessage, "dropped: the write queue was full");
    }
  }
  // Comes after the drop handling, so the new write's pending state is the one that stays.
  ShowPending(*tag, *value);
  return "";
}

void ChannelTable::ShowPending(int32_t tag, const WriteValue& value) {
  KvTagRecord& record = records_[static_cast<size_t>(tag)];
  record.writeValue = value.number;
  record.writeState = KV_WRITE_PENDING;
  record.writeMessage[0] = '\0';
  record.writeTime = NowMs();
}

void ChannelTable::SetGood(int32_t tag, double value, bool boolean, int64_t when) {
  std::lock_guard<std::mutex> hold(lock_);
  KvTagRecord& record = records_.at(static_cast<size_t>(tag));
  record.value = value;
  record.isBoolean = boolean ? 1 : 0;
  record.timeStamp = when;
  record.quality = KV_QUALITY_GOOD;
  record.reason[0] = '\0';
}

// A failure keeps the value and its time: a tag read once goes from good to bad, still showing the
// old value. An invalid tag stays invalid whatever is reported here.
void ChannelTable::SetQuality(int32_t tag, int32_t quality, const std::string& reason) {
  std::lock_guard<std::mutex> hold(lock_);
  KvTagRecord& record = records_.at(static_cast<size_t>(tag));
  if (record.quality == KV_QUALITY_INVALID) return;
  // A tag never read stays so until it gets a value.
  if (quality == KV_QUALITY_BAD && record.timeStamp == 0) quality = KV_QUALITY_NOT_READ;
  record.quality = quality;
  SetText(record.reason, sizeof record.reason, reason);
}

void ChannelTable::EndScan(int64_t when, bool lineUp) {
  std::lock_guard<std::mutex> hold(lock_);
  state_.lastScan = when;
  ++state_.scans;
  state_.lineUp = lineUp ? 1 : 0;
}

// The list is returned by value, so the caller can work through it without the lock; a listed
// write may leave the queue meanwhile.
std::vector<QueuedWrite> ChannelTable::Writes() {
  std::lock_guard<std::mutex> hold(lock_);
  return queue_.Pending();
}

// Null means the queue no longer has this write, so a late result does not overwrite the state of
// a newer one. The caller holds lock_ for as long as it uses the pointer.
KvTagRecord* ChannelTable::PendingRecord(const QueuedWrite& write, bool dequeue) {
  if (dequeue ? !queue_.Remove(write) : !queue_.Holds(write)) return nullptr;
  return &records_.at(static_cast<size_t>(write.tag));
}

void ChannelTable::Settle(KvTagRecord& record, int32_t state, const std::string& message,
                          int64_t when) {
  record.writeState = state;
  SetText(record.writeMessage, sizeof record.writeMessage, message);
  record.writeTime = when;
}

void ChannelTable::WriteDone(const QueuedWrite& write, int64_t when) {
  std::lock_guard<std::mutex> hold(lock_);
  if (KvTagRecord* record = PendingRecord(write, true)) Settle(*record, KV_WRITE_DONE, "", when);
}

// The write stays queued, so a later Writes call lists it again.
void ChannelTable::WriteFailed(const QueuedWrite& write, const std::string& reason, int64_t when) {
  std::lock_guard<std::mutex> hold(lock_);
  if (KvTagRecord* record = PendingRecord(write, false))
    Settle(*record, KV_WRITE_FAILED, reason, when);
}

// Shows the same failed state as WriteFailed, but takes the write out of the queue, so it is not
// sent again.
void ChannelTable::WriteRejected(const QueuedWrite& write, const std::string& reason,
                                 int64_t when) {
  std::lock_guard<std::mutex> hold(lock_);
  if (KvTagRecord* record = PendingRecord(write, true))
    Settle(*record, KV_WRITE_FAILED, reason, when);
}

void ChannelTable::WriteRefused(const QueuedWrite& write, const std::string& reason, int64_t when) {
  std::lock_guard<std::mutex> hold(lock_);
  if (KvTagRecord* record = PendingRecord(write, true))
    Settle(*record, KV_WRITE_REFUSED, reason, when);
}

std::vector<std::string> ChannelTable::TakeExpired(int64_t expiryMs, const std::string& message,
                                                   int64_t when) {
  std::lock_guard<std::mutex> hold(lock_);
  std::vector<std::string> named;
  if (expiryMs <= 0) return named;
  // With an expiry of 5000 and a steady time of 12000, the limit is 7000. The wall-clock time in
  // `when` serves only for the record.
  for (const QueuedWrite& old : queue_.RemoveQueuedBefore(clock_.SteadyMs() - expiryMs)) {
    KvTagRecord& record = records_.at(static_cast<size_t>(old.tag));
    named.push_back(std::string(record.name) + " = " + ValueText(old.value.number));
    Settle(record, KV_WRITE_EXPIRED, message, when);
  }
  return named;
}

// Changes the message alone; the write's state, its time and its place in the queue stay as they
// are.
void ChannelTable::WriteWaiting(const QueuedWrite& write, const std::string& reason) {
  std::lock_guard<std::mutex> hold(lock_);
  if (KvTagRecord* record = PendingRecord(write, false))
    SetText(record->writeMessage, sizeof record->writeMessage, reason);
}

std::vector<std::string> ChannelTable::TakeDropped() {
  std::lock_guard<std::mutex> hold(lock_);
  // Handing over the list empties it, so each dropped write is reported once.
  return std::exchange(dropped_, {});
}

namespace {

// A function-local static is built on first use, so it is ready even for calls made during static
// initialisation.
std::mutex& RegistryLock() {
  static std::mutex lock;
  return lock;
}

std::map<int32_t, std::shared_ptr<ChannelTable>>& Registry() {
  static std::map<int32_t, std::shared_ptr<ChannelTable>> channels;
  return channels;
}

}  // namespace

// Answers false when the channel number is taken; the table already registered stays.
bool RegisterChannel(const std::shared_ptr<ChannelTable>& table) {
  std::lock_guard<std::mutex> hold(RegistryLock());
  return Registry().emplace(table->Channel(), table).second;
}

void UnregisterChannel(const ChannelTable* table) {
  std::lock_guard<std::mutex> hold(RegistryLock());
  const auto found = Registry().find(table->Channel());
  // Comparing the pointer keeps a table whose registration was refused from removing the one that
  // holds its number.
  if (found != Registry().end() && found->second.get() == table) Registry().erase(found);
}

// The shared pointer keeps the table alive for the caller even if the channel is unregistered
// meanwhile.
std::shared_ptr<ChannelTable> FindChannel(int32_t channel) {
  std::lock_guard<std::mutex> hold(RegistryLock());
  const auto found = Registry().find(channel);
  return found == Registry().end() ? nullptr : found->second;
}

}  // namespace kv::kernel
