// What a channel shows a host program: its tag records and state, and the writes it queued.
// The driver's scan thread updates it; host program threads read it and queue writes.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "host/KernelTable.h"
#include "hostlibs/kernel/LineClock.h"
#include "hostlibs/kernel/WriteQueue.h"

namespace kv::kernel {

class ChannelTable {
 public:
  // `clock` gives the writes' ages; it outlives the table.
  ChannelTable(int32_t channel, WritePolicy policy, const LineClock& clock);

  int32_t Channel() const { return channel_; }

  // Set-up, before the table is shown.
  int32_t AddTag(const std::string& name, const std::string& address);
  void SetTagInfo(int32_t tag, int32_t access, int32_t device, bool valid);
  void SetChannelInfo(const std::string& port, const std::string& device, const std::string& line);

  // Host program side.
  int32_t Count();
  bool ReadTag(int32_t tag, KvTagRecord& record);
  void ReadChannel(KvChannelRecord& record);
  // Empty when queued, else why not.
  std::string QueueWrite(const std::string& tag, const std::string& text);

  // Scan side.
  void SetGood(int32_t tag, double value, bool boolean, int64_t when);
  // `reason`: why the quality is not good.
  void SetQuality(int32_t tag, int32_t quality, const std::string& reason);
  void EndScan(int64_t when, bool lineUp);
  std::vector<QueuedWrite> Writes();
  // The outcome of sending `write`; an entry whose value changed meanwhile stays pending.
  void WriteDone(const QueuedWrite& write, int64_t when);
  void WriteFailed(const QueuedWrite& write, const std::string& reason, int64_t when);
  void WriteWaiting(const QueuedWrite& write, const std::string& reason);
  // A write that can never go out leaves the queue, shown as failed.
  void WriteRejected(const QueuedWrite& write, const std::string& reason, int64_t when);
  // A write the inverter refused leaves the queue, shown as refused.
  void WriteRefused(const QueuedWrite& write, const std::string& reason, int64_t when);
  // Takes out the writes older than `expiryMs`, shown as expired with `message`; their tags'
  // names and values ("set1 = 500").
  std::vector<std::string> TakeExpired(int64_t expiryMs, const std::string& message, int64_t when);
  // Entries pushed out of the full queue since the last call, with their tags' names.
  std::vector<std::string> TakeDropped();

 private:
  struct TagInfo {
    bool valid = false;
    int32_t access = -1;
  };
  std::optional<int32_t> FindTag(const std::string& name) const;
  std::string Refusal(int32_t tag) const;
  void ShowPending(int32_t tag, const WriteValue& value);
  // The record of `write` while the queue holds that write unchanged, else null; the entry
  // leaves the queue when `dequeue`. Called with the lock held.
  KvTagRecord* PendingRecord(const QueuedWrite& write, bool dequeue);
  // A write's outcome in its tag's record.
  static void Settle(KvTagRecord& record, int32_t state, const std::string& message, int64_t when);
  static void SetText(char* field, size_t size, const std::string& text);

  const int32_t channel_;
  const LineClock& clock_;
  std::mutex lock_;
  std::vector<KvTagRecord> records_;
  std::vector<TagInfo> info_;
  std::map<std::string, int32_t> names_;
  KvChannelRecord state_{};
  WriteQueue queue_;
  std::vector<std::string> dropped_;
};

// The channels of the process, by their number.
bool RegisterChannel(const std::shared_ptr<ChannelTable>& table);
void UnregisterChannel(const ChannelTable* table);
std::shared_ptr<ChannelTable> FindChannel(int32_t channel);

}  // namespace kv::kernel
