// One calling thread's link to the host's driver kernel: its event sink and its driver object.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "base/ComPtr.h"
#include "event/MyEvent.h"
#include "host/Kernel.h"
#include "platform/OleTypes.h"

namespace kv {

// Forwards the run-time exports of one thread to its IDriver. A bridge without IDriver (no
// successful IniDriver yet) answers false and writes no text. Used only by its own thread.
class TDriverBridge {
 public:
  TDriverBridge(std::string name, IKernel* kernel);
  ~TDriverBridge();
  TDriverBridge(const TDriverBridge&) = delete;
  TDriverBridge& operator=(const TDriverBridge&) = delete;

  // Never throws: any failure answers false.
  bool IniDriver(int32_t arg1, int32_t arg2, void* block, char** text) noexcept;
  bool IniDriverEx(int32_t arg);
  uint16_t DetectScanTime() const;
  bool OnDataRead(int32_t arg1, int32_t arg2, char** text);
  bool OnDataWrite(int32_t arg1, int32_t arg2, char** text);
  uint8_t FreeDriver();
  bool GetDeviceStatus(char** text);
  void WriteLog(uint8_t kind, char** text);

  // The sink drops the host objects it keeps, the driver object is released, then the sink is
  // freed and the kernel released; afterwards the bridge is an empty shell that makes no
  // kernel call. Also done by the destructor.
  void Close() noexcept;

  const std::string& Name() const { return name_; }

 private:
  std::string name_;
  ComPtr<IKernel> kernel_;
  ComPtr<IDriver> driver_;
  std::unique_ptr<TMyEvent> event_;
};

}  // namespace kv
