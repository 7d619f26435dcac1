// The driver object's slots: each answers a status and a message, and lets no failure out.
#include "hostlibs/kernel/Driver.h"

#include "base/Boundary.h"
#include "base/Error.h"
#include "platform/CodePage.h"

namespace kv::kernel {
namespace {

void GiveText(Bstr* text, const std::string& message) {
  if (!text) return;
  Guarded([&] {
    BstrFree(*text);
    *text = BstrFromWide(AnsiToWide(message));
  });
}

// Runs `body`, which answers the message; a failure becomes status 1 with its reason.
template <typename Body>
int32_t Answer(Bstr* text, Body&& body) {
  std::string message;
  int32_t status = 1;
  try {
    bool good = true;
    message = body(good);
    status = good ? 0 : 1;
  } catch (const std::exception& failure) {
    message = failure.what();
  } catch (...) {
    message = "unexpected failure";
  }
  GiveText(text, message);
  return status;
}

}  // namespace

Driver::Driver(IDrEvent* sink) : sink_(sink), opener_(&serialOpener_), clock_(&systemClock_) {
  if (sink_) sink_->AddRef();
}

Driver::Driver(IDrEvent* sink, LineOpener& opener, LineClock& clock)
    : sink_(sink), opener_(&opener), clock_(&clock) {
  if (sink_) sink_->AddRef();
}

Driver::~Driver() {
  Guarded([&] { Teardown(); });
  if (sink_) sink_->Release();
}

int32_t KV_CALL Driver::IniDriver(int32_t arg1, int32_t, void* block, Bstr* text) {
  return Answer(text, [&](bool&) {
    Teardown();
    try {
      return Setup(arg1, static_cast<const uint8_t*>(block));
    } catch (...) {
      Teardown();
      throw;
    }
  });
}

int32_t KV_CALL Driver::IniDriverEx(int32_t) {
  return ready_ ? 0 : 1;
}

int32_t KV_CALL Driver::OnDataRead(int32_t, int32_t, Bstr* text) {
  return Answer(text, [&](bool& good) {
    if (!ready_) throw Error("the channel is not initialised");
    return Scan(good);
  });
}

int32_t KV_CALL Driver::OnDataWrite(int32_t, int32_t, Bstr* text) {
  return Answer(text, [&](bool& good) {
    if (!ready_) throw Error("the channel is not initialised");
    return WritePass(good);
  });
}

int32_t KV_CALL Driver::FreeDriver() {
  Guarded([&] { Teardown(); });
  return 1;
}

int32_t KV_CALL Driver::GetDeviceStatus(Bstr* text) {
  return Answer(text, [&](bool&) {
    if (!ready_) throw Error("the channel is not initialised");
    return StatusText();
  });
}

// Kind 1 turns verbose logging on, 0 off; the text names the log file.
int32_t KV_CALL Driver::WriteLog(int32_t kind, Bstr* text) {
  return Answer(text, [&](bool&) {
    if (!log_) throw Error("the channel is not initialised");
    if (kind == 0 || kind == 1) log_->SetVerbose(kind == 1);
    if (log_->Path().empty()) return std::string("no log file");
    return log_->Path() + (log_->Verbose() ? " (verbose)" : " (failures only)");
  });
}

std::string Driver::StatusText() const {
  std::string text = deviceName_ + " on " + config_.port + " (" + line_->Device() + ") " +
                     LineText(line_->Device(), config_.line) + ": line " +
                     (link_.LineUp() ? "up" : "down") + (link_.LinePolled() ? "" : ", not polled") +
                     ", scans " + std::to_string(scans_);
  // Appended piece by piece: GCC 12 misreads a literal plus a temporary at -O3 (-Wrestrict).
  text += link_.DeviceLines();
  return text;
}

}  // namespace kv::kernel
