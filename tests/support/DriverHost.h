// A host program as the driver meets it: the driver library and its kernel loaded by name, the
// driver's exports called from this thread, and the tag table read through the kernel's table
// entries. Nothing of the driver's own code is linked.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/KernelTable.h"
#include "support/HostBlock.h"

namespace kv::test {

// An export's result and the text it handed back.
struct Answer {
  bool ok = false;
  std::string text;
};

class DriverHost {
 public:
  // Loads Korvadine.dll and Quorvane.dll; a test checks Loaded() before anything else.
  DriverHost();
  // FreeDriver, then both libraries are let go.
  ~DriverHost();
  DriverHost(const DriverHost&) = delete;
  DriverHost& operator=(const DriverHost&) = delete;

  bool Loaded() const { return driver_ && kernel_; }
  // What could not be loaded, for the test's message.
  const std::string& Problem() const { return problem_; }

  // The driver's defaults (FullPDB into a block of GetPDBLen bytes).
  HostBlock DefaultBlock();

  Answer IniDriver(int32_t channel, HostBlock& block);
  Answer OnDataRead();
  Answer OnDataWrite();
  Answer GetDeviceStatus();
  Answer WriteLog(uint8_t kind);
  bool FreeDriver();

  // The kernel's table entries.
  void SetSetting(const char* name, const char* value);
  std::optional<KvTagRecord> Tag(int32_t channel, const std::string& name);
  // Every tag of the channel, in project file order.
  std::vector<KvTagRecord> Tags(int32_t channel);
  std::optional<KvChannelRecord> Channel(int32_t channel);
  int32_t TagCount(int32_t channel);
  // Empty when queued, else the kernel's reason.
  std::string QueueWrite(int32_t channel, const std::string& tag, const std::string& value);

 private:
  template <typename Entry>
  Entry Find(void* library, const char* name);

  void* driver_ = nullptr;
  void* kernel_ = nullptr;
  std::string problem_;
};

}  // namespace kv::test
