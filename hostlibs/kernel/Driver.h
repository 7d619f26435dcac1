// The working kernel's driver object: it runs one channel's scans and write passes through the
// driver's event sink, over the line its keeper holds, into the link status and the table.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "host/Kernel.h"
#include "hostlibs/kernel/ChannelConfig.h"
#include "hostlibs/kernel/ChannelPolicy.h"
#include "hostlibs/kernel/ChannelTable.h"
#include "hostlibs/kernel/DriverObject.h"
#include "hostlibs/kernel/HostCommand.h"
#include "hostlibs/kernel/HostObjects.h"
#include "hostlibs/kernel/LineClock.h"
#include "hostlibs/kernel/LineKeeper.h"
#include "hostlibs/kernel/LinkStatus.h"
#include "hostlibs/kernel/LogFile.h"
#include "hostlibs/kernel/ProjectFile.h"
#include "hostlibs/kernel/Transaction.h"

namespace kv::kernel {

struct TagSlot {
  ComPtr<HostTag> tag;
  std::string name;
  TagKind kind = TagKind::kItem;
  bool valid = false;
};

class Driver final : public DriverObject {
 public:
  explicit Driver(IDrEvent* sink);
  // Lines come from `opener` and waits go through `clock`; both outlive the driver object.
  Driver(IDrEvent* sink, LineOpener& opener, LineClock& clock);
  ~Driver() override;

  int32_t KV_CALL IniDriver(int32_t arg1, int32_t arg2, void* block, Bstr* text) override;
  int32_t KV_CALL IniDriverEx(int32_t arg) override;
  int32_t KV_CALL OnDataRead(int32_t arg1, int32_t arg2, Bstr* text) override;
  int32_t KV_CALL OnDataWrite(int32_t arg1, int32_t arg2, Bstr* text) override;
  int32_t KV_CALL FreeDriver() override;
  int32_t KV_CALL GetDeviceStatus(Bstr* text) override;
  int32_t KV_CALL WriteLog(int32_t kind, Bstr* text) override;

 private:
  // Set-up (DriverSetup.cpp); each throws kv::Error with the message for the host.
  std::string Setup(int32_t channel, const uint8_t* block);
  void HandOverHostObjects();
  void OpenLog();
  void OpenLine();
  void AddTags(const std::vector<ProjectTag>& tags);
  void SetUpTag(TagSlot& slot);
  void Teardown();

  // Scans (DriverScan.cpp).
  std::string Scan(bool& allGood);
  Outcome Transact(HostCommand& command, DeviceState& device, const char* what);
  void TakeValues(HostCommand& command);
  void MarkTags(HostCommand& command, int32_t quality, const std::string& reason);
  void PublishLinkTags();
  DeviceState* DeviceOf(const HostTag& tag);
  std::string Describe(const HostCommand& command) const;

  // Writes (DriverWrite.cpp).
  std::string WritePass(bool& allGood);
  bool WriteOne(const QueuedWrite& write, std::vector<std::string>& failures);
  void ExpireWrites(std::vector<std::string>& failures);
  void WriteLinkTag(const QueuedWrite& write);

  std::string StatusText() const;

  IDrEvent* sink_;
  SerialLineOpener serialOpener_;
  SystemClock systemClock_;
  LineOpener* opener_;  // serialOpener_ unless one was given
  LineClock* clock_;    // systemClock_ unless one was given
  bool ready_ = false;
  int32_t channelNumber_ = 0;
  ChannelConfig config_;
  ChannelPolicy policy_;
  std::unique_ptr<LineKeeper> line_;
  ComPtr<HostChannel> channel_;
  ComPtr<HostTagManager> tagManager_;
  ComPtr<LogFile> log_;
  ComPtr<CommandList> reads_;
  std::vector<TagSlot> slots_;
  LinkStatus link_;
  std::shared_ptr<ChannelTable> table_;
  std::string deviceName_;
  std::string logProblem_;
  int32_t interval_ = 0;
  bool skipSilent_ = true;
  int64_t scans_ = 0;
};

}  // namespace kv::kernel
