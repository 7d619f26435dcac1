// The kernel library as the host program sees it: loaded by the program before the driver
// loads it by name, so that both reach the same tag tables.
#pragma once

#include <string>
#include <vector>

#include "host/KernelTable.h"
#include "libraries/HostLibrary.h"

namespace kvhost {

class Kernel {
 public:
  explicit Kernel(const std::string& hostLibs);

  // Throws Failure naming the setting when the kernel refuses it.
  void Set(const std::string& name, const std::string& value) const;
  // Removes the program's setting; never throws.
  void Clear(const std::string& name) const noexcept;
  std::vector<KvTagRecord> Tags(int32_t channel) const;  // empty while not initialised
  bool ChannelState(int32_t channel, KvChannelRecord& record) const;
  // Queues a write; empty when queued, otherwise the kernel's reason.
  std::string Write(int32_t channel, const std::string& tag, const std::string& value) const;

 private:
  HostLibrary library_;
  KvSetSettingFunc setSetting_;
  KvTagCountFunc tagCount_;
  KvTagReadFunc tagRead_;
  KvChannelReadFunc channelRead_;
  KvTagWriteFunc tagWrite_;
};

}  // namespace kvhost
