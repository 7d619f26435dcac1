// One channel of the working kernel's driver object on the scripted line: the driver's own
// event sink over a block of two inverters (entries 1 and 2 at stations 1 and 2), a project
// file of their tags, and the line's virtual clock for every wait and age.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "event/MyEvent.h"
#include "event/SumCheck.h"
#include "hostlibs/kernel/ChannelTable.h"
#include "hostlibs/kernel/Driver.h"
#include "hostlibs/kernel/Settings.h"
#include "platform/CodePage.h"
#include "platform/OleString.h"
#include "support/AttachedSinkFixture.h"
#include "support/BlockFixture.h"
#include "support/ScratchFolder.h"
#include "support/ScriptedLine.h"

namespace kv::test {

inline constexpr int32_t kScriptedChannel = 7;

// A read reply of `station` carrying `data`, with its sum check.
inline std::string ReadReply(int station, const std::string& data) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  const std::string body = std::string{kHex[(station >> 4) & 15], kHex[station & 15]} + data;
  return "\x02" + body + "\x03" + SumCheck(body) + "\r";
}
inline std::string Ack(int station) {
  return std::string("\x06") + "0" + static_cast<char>('0' + station) + "\r";
}
inline std::string Nak(int station, char code) {
  return std::string("\x15") + "0" + static_cast<char>('0' + station) + code + "\r";
}

struct KernelAnswer {
  bool ok = false;
  std::string text;
};

class ScriptedChannelTest : public ::testing::Test {
 protected:
  ScriptedChannelTest() : sink_(std::make_unique<TMyEvent>(StandInOwner())) {
    FillDefaultBlock(sink_->PDB());
    UseEntry(sink_->PDB(), 1, DeviceTypeE500, "1");
    UseEntry(sink_->PDB(), 2, DeviceTypeA500, "2");
    Block().Timeout = 100;
    Block().ReadRetry = 0;
    Block().WriteRetry = 0;
    kernel::SetSetting(kernel::kLogDirSetting, scratch_.Path().string().c_str());
  }
  ~ScriptedChannelTest() override {
    Drop();
    for (const char* name :
         {kernel::kProjectSetting, kernel::kLogDirSetting, kernel::kWriteExpirySetting,
          kernel::kDemoteAfterSetting, kernel::kDemoteForSetting})
      kernel::SetSetting(name, nullptr);
  }

  TPDB& Block() { return sink_->PDB(); }

  // IniDriver of a new driver object, the one before let go, with `tags` as the channel's
  // section of the project file.
  KernelAnswer Start(const std::string& tags) {
    Drop();
    const auto project = scratch_.Write(
        "project.txt", "[channel " + std::to_string(kScriptedChannel) + "]\n" + tags);
    kernel::SetSetting(kernel::kProjectSetting, project.string().c_str());
    driver_ = new kernel::Driver(sink_->EventInterface(), opener, line);
    return Call(
        [&](Bstr* text) { return driver_->IniDriver(kScriptedChannel, 0, &sink_->PDB(), text); });
  }
  KernelAnswer Scan() {
    return Call([&](Bstr* text) { return driver_->OnDataRead(0, 0, text); });
  }
  KernelAnswer WritePass() {
    return Call([&](Bstr* text) { return driver_->OnDataWrite(0, 0, text); });
  }
  KernelAnswer Status() {
    return Call([&](Bstr* text) { return driver_->GetDeviceStatus(text); });
  }
  std::string Queue(const std::string& tag, const std::string& value) {
    return kernel::FindChannel(kScriptedChannel)->QueueWrite(tag, value);
  }
  KvTagRecord Tag(int32_t row) {
    KvTagRecord record{};
    kernel::FindChannel(kScriptedChannel)->ReadTag(row, record);
    return record;
  }
  int32_t PendingWrites() {
    KvChannelRecord record{};
    kernel::FindChannel(kScriptedChannel)->ReadChannel(record);
    return record.pendingWrites;
  }
  std::string Log() { return scratch_.Read("Korvadine.dll_COM1.log"); }
  void Free() { driver_->FreeDriver(); }

  ScriptedLine line;
  ScriptedOpener opener{line};

 private:
  void Drop() {
    if (!driver_) return;
    driver_->FreeDriver();
    driver_->Release();
    driver_ = nullptr;
  }

  template <typename Method>
  KernelAnswer Call(Method method) {
    Bstr text = nullptr;
    KernelAnswer answer;
    answer.ok = method(&text) == 0;
    if (text) answer.text = WideToAnsi(BstrView(text));
    BstrFree(text);
    return answer;
  }

  ScratchFolder scratch_;
  std::unique_ptr<TMyEvent> sink_;
  kernel::Driver* driver_ = nullptr;
};

}  // namespace kv::test
