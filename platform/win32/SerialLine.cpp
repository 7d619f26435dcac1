// Serial lines through the communications API: the block's speed and character frame, no flow
// control, the port opened for this program alone; reads wait through the comm time-outs.
//
// A read takes a chunk with a total time-out of the time left and an interval time-out of a few
// characters, so it returns soon after a reply has stopped coming, with the whole reply in one
// call. The single-read form (interval and multiplier MAXDWORD, a total constant) is documented
// to return at the first byte, but Wine waits out its whole constant for a full buffer, so every
// reply would take its time-out; and a read of one byte at a time costs two calls a byte.
#include "platform/SerialLine.h"

#include <windows.h>

#include <chrono>

#include "DcbMode.h"
#include "LineErrors.h"
#include "base/Error.h"
#include "platform/LineReceive.h"

namespace kv {
namespace {

using Clock = std::chrono::steady_clock;

// A write may take this long and this much a byte before it counts as failed.
constexpr DWORD kWriteTimeoutMs = 1000;
constexpr DWORD kWriteTimeoutPerByteMs = 10;
// The pause between two bytes that ends a read, in characters of the line and at least in ms.
constexpr uint32_t kReadPauseCharacters = 3;
constexpr uint32_t kReadPauseMinMs = 2;

[[noreturn]] void LineFailure(const std::string& port, const std::string& what) {
  throw Error(port + ": " + what + ": " + SystemReason(GetLastError()));
}

// The pause that ends a read at `settings`' character time, in ms, rounded up.
DWORD ReadPauseMs(const SerialSettings& settings) {
  const uint32_t bits =
      1U + settings.dataBits + (settings.parity == SerialParity::None ? 0 : 1) + settings.stopBits;
  const uint32_t baud = settings.baud ? settings.baud : 1;
  const uint32_t ms = (kReadPauseCharacters * bits * 1000U + baud - 1) / baud;
  return ms < kReadPauseMinMs ? kReadPauseMinMs : ms;
}

void ApplySettings(HANDLE handle, const SerialSettings& settings) {
  DCB mode{};
  mode.DCBlength = sizeof mode;
  if (!GetCommState(handle, &mode)) throw Error(SystemReason(GetLastError()));
  FillDcb(settings, mode);
  if (!SetCommState(handle, &mode)) throw Error(SystemReason(GetLastError()));
  SetupComm(handle, 4096, 4096);
}

}  // namespace

struct SerialLine::Native {
  HANDLE handle = INVALID_HANDLE_VALUE;
  std::string pending;  // received after a terminator, handed out by the next read
  Clock::time_point written = Clock::now();
  DWORD readPauseMs = kReadPauseMinMs;
  COMMTIMEOUTS timeouts{};  // as last set; set again only when a read needs others

  void SetReadTotal(const std::string& port, DWORD totalMs) {
    COMMTIMEOUTS wanted{};
    wanted.ReadIntervalTimeout = readPauseMs;
    wanted.ReadTotalTimeoutConstant = totalMs;
    wanted.WriteTotalTimeoutConstant = kWriteTimeoutMs;
    wanted.WriteTotalTimeoutMultiplier = kWriteTimeoutPerByteMs;
    if (wanted.ReadIntervalTimeout == timeouts.ReadIntervalTimeout &&
        wanted.ReadTotalTimeoutConstant == timeouts.ReadTotalTimeoutConstant &&
        wanted.WriteTotalTimeoutConstant == timeouts.WriteTotalTimeoutConstant)
      return;
    if (!SetCommTimeouts(handle, &wanted)) LineFailure(port, "cannot receive");
    timeouts = wanted;
  }
};

std::string DefaultSerialDevice(const std::string& port) {
  if (port.rfind("\\\\", 0) == 0) return port;
  return "\\\\.\\" + port;
}

SerialLine::SerialLine(const std::string& port, const std::string& device,
                       const SerialSettings& settings)
    : port_(port), device_(device), native_(new Native) {
  const std::string name = port == device ? port : port + " (" + device + ")";
  // No sharing: while this handle is open, another program's open fails.
  native_->handle = CreateFileA(device.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                OPEN_EXISTING, 0, nullptr);
  if (native_->handle == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    delete native_;
    throw Error(name + ": " + OpenFailureText(error));
  }
  try {
    ApplySettings(native_->handle, settings);
    native_->readPauseMs = ReadPauseMs(settings);
    native_->SetReadTotal(port_, 0);
  } catch (const Error& failure) {
    CloseHandle(native_->handle);
    delete native_;
    throw Error(name + ": cannot set up the line: " + failure.what());
  }
  DropInput();
}

std::string SerialLine::Name() const {
  return port_ == device_ ? port_ : port_ + " (" + device_ + ")";
}

SerialLine::~SerialLine() {
  CloseHandle(native_->handle);
  delete native_;
}

void SerialLine::DropInput() {
  native_->pending.clear();
  PurgeComm(native_->handle, PURGE_RXABORT | PURGE_RXCLEAR);
}

void SerialLine::Write(const std::string& frame) {
  DWORD sent = 0;
  if (!WriteFile(native_->handle, frame.data(), static_cast<DWORD>(frame.size()), &sent, nullptr))
    LineFailure(port_, "cannot send");
  if (sent != frame.size()) throw Error(port_ + ": cannot send: the line does not drain");
  FlushFileBuffers(native_->handle);
  native_->written = Clock::now();
}

bool SerialLine::ReadUntil(char terminator, uint32_t timeoutMs, std::string& reply) {
  const Clock::time_point deadline = native_->written + std::chrono::milliseconds(timeoutMs);
  return ReceiveThrough(native_->pending, terminator, deadline, reply,
                        [this](int64_t leftMs, std::string& pending) {
                          native_->SetReadTotal(port_, static_cast<DWORD>(leftMs));
                          char buffer[256];
                          DWORD got = 0;
                          if (!ReadFile(native_->handle, buffer, sizeof buffer, &got, nullptr))
                            LineFailure(port_, "cannot receive");
                          pending.append(buffer, got);
                        });
}

}  // namespace kv
