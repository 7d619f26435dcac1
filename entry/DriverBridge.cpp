// A thread's driver bridge: its event sink, the kernel's driver and the calls to it.
#include "entry/DriverBridge.h"

#include <cstring>
#include <utility>

#include "base/Boundary.h"
#include "base/Define.h"
#include "model/BaseFunc.h"
#include "model/ParamBlock.h"
#include "platform/CodePage.h"
#include "platform/OleValues.h"

namespace kv {
namespace {

// Asks for the kernel's 5.0 support package; code page 936, handed on as it is.
constexpr char kNoKernelMessage[] =
    "\xCA\xB9\xD3\xC3"
    "5.0"
    "\xB0\xE6\xB1\xBE\xD2\xD4\xC9\xCF\xB5\xC4\xC7\xFD\xB6\xAF\xA3\xAC\xC7\xEB\xCF\xC8\xB0\xB2"
    "\xD7\xB0\xC7\xFD\xB6\xAF"
    "5.0"
    "\xB5\xC4\xD6\xA7\xB3\xC5\xB0\xFC\xA1\xA3";
static_assert(sizeof kNoKernelMessage - 1 == 48);

// The kernel's message, through the code page, as a host text; a null cell gets nothing.
void StoreMessage(char** cell, const OwnedBstr& message) {
  if (!cell) return;
  char* text = AllocHostText(WideToAnsi(message.Text()));
  *cell = text;
}

// Calls the kernel with a cell for its message, hands the message on into `text` whatever the
// status, and answers whether the status was 0.
template <typename KernelCall>
bool ForwardWithMessage(char** text, KernelCall call) {
  OwnedBstr message;
  const bool done = call(message.Out()) == 0;
  StoreMessage(text, message);
  return done;
}

}  // namespace

TDriverBridge::TDriverBridge(std::string name, IKernel* kernel)
    : name_(std::move(name)),
      kernel_(ComPtr<IKernel>::Retain(kernel)),
      event_(std::make_unique<TMyEvent>(this)) {}

TDriverBridge::~TDriverBridge() {
  Close();
}

void TDriverBridge::Close() noexcept {
  if (event_) Guarded([&] { event_->ReleaseHostObjects(); });
  // The driver object goes before the sink it was given, so it never outlives it.
  driver_.Reset();
  event_.reset();
  kernel_.Reset();
}

bool TDriverBridge::IniDriver(int32_t arg1, int32_t arg2, void* block, char** text) noexcept {
  return Guarded(false, [&] {
    if (!block || !event_) return false;
    if (!kernel_) {
      if (text) *text = AllocHostText(std::string(kNoKernelMessage, sizeof kNoKernelMessage - 1));
      return false;
    }
    CheckDeviceEntries(*static_cast<TPDB*>(block));
    std::memcpy(&event_->PDB(), block, sizeof(TPDB));
    ComPtr<IDrEvent> event;
    if (!event_->QueryEventInterface(kIDrEventId, event.Out())) return false;

    driver_.Reset();
    ComPtr<IDriver> created;
    if (kernel_->CreateDriver(event.Get(), created.Out()) != 0 || !created) return false;
    driver_ = std::move(created);

    return ForwardWithMessage(
        text, [&](Bstr* message) { return driver_->IniDriver(arg1, arg2, block, message); });
  });
}

bool TDriverBridge::IniDriverEx(int32_t arg) {
  return driver_ && driver_->IniDriverEx(arg) == 0;
}

uint16_t TDriverBridge::DetectScanTime() const {
  return event_ ? static_cast<uint16_t>(event_->MinScanTime() & 0xFFFF) : 0;
}

bool TDriverBridge::OnDataRead(int32_t arg1, int32_t arg2, char** text) {
  return driver_ && ForwardWithMessage(text, [&](Bstr* message) {
           return driver_->OnDataRead(arg1, arg2, message);
         });
}

bool TDriverBridge::OnDataWrite(int32_t arg1, int32_t arg2, char** text) {
  return driver_ && ForwardWithMessage(text, [&](Bstr* message) {
           return driver_->OnDataWrite(arg1, arg2, message);
         });
}

uint8_t TDriverBridge::FreeDriver() {
  return driver_ ? static_cast<uint8_t>(driver_->FreeDriver() & 0xFF) : 0;
}

bool TDriverBridge::GetDeviceStatus(char** text) {
  return driver_ &&
         ForwardWithMessage(text, [&](Bstr* report) { return driver_->GetDeviceStatus(report); });
}

void TDriverBridge::WriteLog(uint8_t kind, char** text) {
  if (!driver_) return;
  // The export answers nothing, so the kernel's status has nowhere to go.
  ForwardWithMessage(text, [&](Bstr* message) { return driver_->WriteLog(kind, message); });
}

}  // namespace kv
