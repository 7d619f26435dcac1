// The kernel library's entries for host programs: the channels' tag tables, their write
// queues and the kernel's settings.
#include <algorithm>
#include <cstring>

#include "base/Boundary.h"
#include "host/KernelTable.h"
#include "hostlibs/kernel/ChannelTable.h"
#include "hostlibs/kernel/Settings.h"

namespace {

// `capacity` includes the closing zero: with 5, "abcdefg" becomes "abcd". A null buffer or a
// capacity of 0 or less is left alone, which also keeps the subtraction from going negative.
void GiveMessage(char* message, int32_t capacity, const std::string& text) {
  if (!message || capacity <= 0) return;
  const size_t kept = std::min(static_cast<size_t>(capacity - 1), text.size());
  std::memcpy(message, text.data(), kept);
  message[kept] = '\0';
}

}  // namespace

extern "C" {

KV_EXPORT int32_t KV_CALL KvSetSetting(const char* name, const char* value) {
  if (!name || !*name) return 1;
  return kv::Guarded(1, [&] {
    kv::kernel::SetSetting(name, value);
    return 0;
  });
}

KV_EXPORT int32_t KV_CALL KvTagCount(int32_t channel) {
  return kv::Guarded(-1, [&] {
    const auto table = kv::kernel::FindChannel(channel);
    // -1 keeps an unknown channel apart from a channel with 0 tags.
    return table ? table->Count() : -1;
  });
}

KV_EXPORT int32_t KV_CALL KvTagRead(int32_t channel, int32_t index, KvTagRecord* record) {
  if (!record) return 1;
  return kv::Guarded(1, [&] {
    const auto table = kv::kernel::FindChannel(channel);
    // The result 1 covers both an unknown channel and an index the table does not read.
    return table && table->ReadTag(index, *record) ? 0 : 1;
  });
}

KV_EXPORT int32_t KV_CALL KvChannelRead(int32_t channel, KvChannelRecord* record) {
  if (!record) return 1;
  return kv::Guarded(1, [&] {
    const auto table = kv::kernel::FindChannel(channel);
    if (!table) return 1;
    table->ReadChannel(*record);
    return 0;
  });
}

KV_EXPORT int32_t KV_CALL KvTagWrite(int32_t channel, const char* tag, const char* value,
                                     char* message, int32_t capacity) {
  // Set ahead of the guarded call, so there is a text to give even when the body ends before
  // choosing its own.
  std::string refusal = "the write could not be queued";
  const int32_t status = kv::Guarded(1, [&] {
    const auto table = kv::kernel::FindChannel(channel);
    // A missing channel is reported ahead of missing arguments, and both pointers are tested
    // before the table sees them.
    if (!table)
      refusal = "no channel " + std::to_string(channel) + " is initialised";
    else if (!tag || !value)
      refusal = "no tag or no value given";
    else
      refusal = table->QueueWrite(tag, value);
    // An empty refusal means the table took the write into its queue, not that the device has
    // received it.
    return refusal.empty() ? 0 : 1;
  });
  // On success the caller's buffer is set to an empty text, so no earlier message stays in it.
  GiveMessage(message, capacity, status == 0 ? "" : refusal);
  return status;
}

}  // extern "C"
