// The kernel library's calls as the host program makes them: settings, tags, channel state, writes.
#include "libraries/Kernel.h"

#include "values/Failure.h"

namespace kvhost {

// Calls the kernel through entries fetched once at construction. library_ is declared before the
// pointers, so it is loaded first, and if an entry is missing its destructor unloads it as the
// exception leaves. A return of 0 means success for settings, reads and writes, which the methods
// turn into exceptions, booleans or text.
Kernel::Kernel(const std::string& hostLibs)
    : library_("Quorvane.dll", hostLibs, "kernel library"),
      setSetting_(reinterpret_cast<KvSetSettingFunc>(library_.Entry("KvSetSetting"))),
      tagCount_(reinterpret_cast<KvTagCountFunc>(library_.Entry("KvTagCount"))),
      tagRead_(reinterpret_cast<KvTagReadFunc>(library_.Entry("KvTagRead"))),
      channelRead_(reinterpret_cast<KvChannelReadFunc>(library_.Entry("KvChannelRead"))),
      tagWrite_(reinterpret_cast<KvTagWriteFunc>(library_.Entry("KvTagWrite"))) {}

void Kernel::Set(const std::string& name, const std::string& value) const {
  if (setSetting_(name.c_str(), value.c_str()) != 0)
    throw Failure(name, "the kernel refuses the setting");
}

void Kernel::Clear(const std::string& name) const noexcept {
  setSetting_(name.c_str(), nullptr);
}

std::vector<KvTagRecord> Kernel::Tags(int32_t channel) const {
  std::vector<KvTagRecord> tags;
  const int32_t count = tagCount_(channel);
  for (int32_t i = 0; i < count; ++i) {
    KvTagRecord record{};
    // A tag whose read fails is left out, so a position in the result need not equal the kernel's
    // index i.
    if (tagRead_(channel, i, &record) == 0) tags.push_back(record);
  }
  return tags;
}

bool Kernel::ChannelState(int32_t channel, KvChannelRecord& record) const {
  record = KvChannelRecord{};
  return channelRead_(channel, &record) == 0;
}

std::string Kernel::Write(int32_t channel, const std::string& tag, const std::string& value) const {
  char message[256] = {};
  if (tagWrite_(channel, tag.c_str(), value.c_str(), message, sizeof message) == 0) return {};
  // An empty result means queued, so a refusal without a message still needs some text.
  return message[0] ? message : "refused";
}

}  // namespace kvhost
