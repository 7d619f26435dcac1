// The write queue of a channel: writes in the order they came, one per tag when a newer value
// replaces a pending one, and a bounded length with the write pushed out or refused.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "hostlibs/kernel/WriteValue.h"

namespace kv::kernel {

struct QueuedWrite {
  int64_t id;
  int32_t tag;
  WriteValue value;
  int32_t version;   // grows when a newer value takes the entry's place
  int64_t queuedMs;  // steady clock time of its value
};

struct WritePolicy {
  bool overwrite = false;  // one entry per tag, a newer value replacing one not yet sent
  bool overflow = false;   // a write to a full queue pushes out the oldest entry
  size_t capacity = 256;
};

// What became of a write handed to the queue.
struct PushResult {
  std::string refusal;                 // not queued, and why; empty when queued
  bool replaced = false;               // took the place of the tag's pending write
  std::optional<QueuedWrite> dropped;  // the oldest write, pushed out to make room
};

// A plain container; the caller holds whatever lock it needs.
class WriteQueue {
 public:
  explicit WriteQueue(WritePolicy policy);

  // `nowMs`: the steady clock's time, the age of the write's value.
  PushResult Push(int32_t tag, const WriteValue& value, int64_t nowMs);
  // The writes in the order they go out.
  std::vector<QueuedWrite> Pending() const;
  // Whether `write` is queued with the value it had when it was taken out.
  bool Holds(const QueuedWrite& write) const;
  // Takes `write` out when the queue still holds it unchanged; false otherwise.
  bool Remove(const QueuedWrite& write);
  bool HoldsTag(int32_t tag) const;
  // Takes out the writes whose value was queued before `cutoffMs`, in order.
  std::vector<QueuedWrite> RemoveQueuedBefore(int64_t cutoffMs);
  size_t Size() const { return entries_.size(); }
  const WritePolicy& Policy() const { return policy_; }

 private:
  std::deque<QueuedWrite>::const_iterator Find(const QueuedWrite& write) const;

  const WritePolicy policy_;
  std::deque<QueuedWrite> entries_;
  int64_t nextId_ = 1;
};

}  // namespace kv::kernel
