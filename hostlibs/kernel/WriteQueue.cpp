// The write queue's order, replacement and bound.
#include "hostlibs/kernel/WriteQueue.h"

#include <algorithm>

namespace kv::kernel {

// Keeps pending writes in a deque, oldest first, for a sender that works on copies. `Pending`
// hands out copies, and `Holds` and `Remove` match one by id and version. A replacement in `Push`
// raises the version, so a copy taken at version 0 cannot remove the value now at version 1.
WriteQueue::WriteQueue(WritePolicy policy) : policy_(policy) {}

PushResult WriteQueue::Push(int32_t tag, const WriteValue& value, int64_t nowMs) {
  PushResult result;
  if (policy_.overwrite) {
    const auto same = std::find_if(entries_.begin(), entries_.end(),
                                   [&](const QueuedWrite& w) { return w.tag == tag; });
    // Replacing comes before the capacity check, so a full queue still takes a newer value for a
    // pending tag. The entry keeps its id and place.
    if (same != entries_.end()) {
      same->value = value;
      ++same->version;
      same->queuedMs = nowMs;
      result.replaced = true;
      return result;
    }
  }
  if (entries_.size() >= policy_.capacity) {
    // With a capacity of 0 there is nothing to push out, so the write is refused even under
    // `overflow`.
    if (!policy_.overflow || entries_.empty()) {
      result.refusal = "the write queue is full (" + std::to_string(policy_.capacity) + " writes)";
      return result;
    }
    result.dropped = entries_.front();
    entries_.pop_front();
  }
  entries_.push_back({nextId_++, tag, value, 0, nowMs});
  return result;
}

std::vector<QueuedWrite> WriteQueue::Pending() const {
  return {entries_.begin(), entries_.end()};
}

std::deque<QueuedWrite>::const_iterator WriteQueue::Find(const QueuedWrite& write) const {
  return std::find_if(entries_.begin(), entries_.end(), [&](const QueuedWrite& w) {
    return w.id == write.id && w.version == write.version;
  });
}

bool WriteQueue::Holds(const QueuedWrite& write) const {
  return Find(write) != entries_.end();
}

bool WriteQueue::Remove(const QueuedWrite& write) {
  const auto found = Find(write);
  if (found == entries_.end()) return false;
  entries_.erase(found);
  return true;
}

std::vector<QueuedWrite> WriteQueue::RemoveQueuedBefore(int64_t cutoffMs) {
  std::vector<QueuedWrite> old;
  // Replacement renews `queuedMs` in place, so ages need not follow queue order and the whole
  // deque is scanned.
  for (auto entry = entries_.begin(); entry != entries_.end();) {
    if (entry->queuedMs < cutoffMs) {
      old.push_back(*entry);
      entry = entries_.erase(entry);
    } else {
      ++entry;
    }
  }
  return old;
}

bool WriteQueue::HoldsTag(int32_t tag) const {
  return std::any_of(entries_.begin(), entries_.end(),
                     [&](const QueuedWrite& w) { return w.tag == tag; });
}

}  // namespace kv::kernel
