// The scripted driver object, bound to one event sink; it answers what a test's script
// says and records every call.
#pragma once

#include "host/Kernel.h"
#include "hostlibs/kernel/DriverObject.h"
#include "support/standin-kernel/KernelScript.h"

namespace kv::standin {

class ScriptedDriver final : public kernel::DriverObject {
 public:
  explicit ScriptedDriver(IDrEvent* event);
  ~ScriptedDriver() override;

  // Counted in the record, then as every driver object counts.
  int32_t KV_CALL AddRef() override;
  int32_t KV_CALL Release() override;

  int32_t KV_CALL IniDriver(int32_t arg1, int32_t arg2, void* block, Bstr* text) override;
  int32_t KV_CALL IniDriverEx(int32_t arg) override;
  int32_t KV_CALL OnDataRead(int32_t arg1, int32_t arg2, Bstr* text) override;
  int32_t KV_CALL OnDataWrite(int32_t arg1, int32_t arg2, Bstr* text) override;
  int32_t KV_CALL FreeDriver() override;
  int32_t KV_CALL GetDeviceStatus(Bstr* text) override;
  int32_t KV_CALL WriteLog(int32_t kind, Bstr* text) override;

 private:
  // Records the call and answers the script's status, storing its message into `text`.
  int32_t Answer(DriverMethod method, int32_t arg1, int32_t arg2, Bstr* text,
                 const void* pointer = nullptr, int32_t interval = -1);
  int32_t SinkInterval();
  void SetMinScanTime(int32_t value);

  IDrEvent* event_;
  int32_t serial_;
};

}  // namespace kv::standin
