// Serial lines through the communications API: the block's speed and character frame, no flow
// control; reads wait through the comm time-outs, set afresh for the time left.
//
// A read waits for one byte with a total time-out only (the time left), which ends as soon as a
// byte is in, then takes what else has arrived with an interval time-out of MAXDWORD and no total
// time-out, which does not wait. The single-read form (interval and multiplier MAXDWORD, a total
// constant) is documented to return at the first byte too, but Wine waits out its whole constant
// for a full buffer, so every reply would take its time-out.
#include "platform/SerialLine.h"

#include <windows.h>

#include <chrono>

#include "base/Error.h"
#include "platform/LineReceive.h"

namespace kv {
namespace {

using Clock = std::chrono::steady_clock;

std::string SystemReason(DWORD error) {
  char* text = nullptr;
  const DWORD length = FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<char*>(&text), 0, nullptr);
  std::string reason = length && text ? std::string(text, length) : std::string();
  if (text) LocalFree(text);
  while (!reason.empty() &&
         (reason.back() == '\r' || reason.back() == '\n' || reason.back() == ' '))
    reason.pop_back();
  if (reason.empty()) reason = "system error " + std::to_string(error);
  return reason;
}

[[noreturn]] void LineFailure(const std::string& port, const std::string& what) {
  throw Error(port + ": " + what + ": " + SystemReason(GetLastError()));
}

BYTE ParityCode(SerialParity parity) {
  switch (parity) {
    case SerialParity::Odd:
      return ODDPARITY;
    case SerialParity::Even:
      return EVENPARITY;
    default:
      return NOPARITY;
  }
}

void ApplySettings(HANDLE handle, const SerialSettings& settings) {
  if (settings.dataBits < 5 || settings.dataBits > 8)
    throw Error("unsupported data bits " + std::to_string(settings.dataBits));
  if (settings.stopBits != 1 && settings.stopBits != 2)
    throw Error("unsupported stop bits " + std::to_string(settings.stopBits));
  DCB mode{};
  mode.DCBlength = sizeof mode;
  if (!GetCommState(handle, &mode)) throw Error(SystemReason(GetLastError()));
  mode.BaudRate = settings.baud;
  mode.ByteSize = settings.dataBits;
  mode.Parity = ParityCode(settings.parity);
  mode.StopBits = settings.stopBits == 2 ? TWOSTOPBITS : ONESTOPBIT;
  mode.fBinary = TRUE;
  mode.fParity = settings.parity != SerialParity::None;
  mode.fOutxCtsFlow = FALSE;
  mode.fOutxDsrFlow = FALSE;
  mode.fDsrSensitivity = FALSE;
  mode.fDtrControl = DTR_CONTROL_ENABLE;
  mode.fRtsControl = RTS_CONTROL_ENABLE;
  mode.fOutX = FALSE;
  mode.fInX = FALSE;
  mode.fAbortOnError = FALSE;
  if (!SetCommState(handle, &mode)) throw Error(SystemReason(GetLastError()));
  SetupComm(handle, 4096, 4096);
}

// Read time-outs of an interval between bytes and a total, in ms.
COMMTIMEOUTS ReadTimeouts(DWORD interval, DWORD total) {
  COMMTIMEOUTS timeouts{};
  timeouts.ReadIntervalTimeout = interval;
  timeouts.ReadTotalTimeoutConstant = total;
  return timeouts;
}

// One ReadFile with the given read time-outs; answers the bytes read.
DWORD ReadWithTimeouts(HANDLE handle, const std::string& port, char* buffer, DWORD size,
                       COMMTIMEOUTS timeouts) {
  if (!SetCommTimeouts(handle, &timeouts)) LineFailure(port, "cannot receive");
  DWORD got = 0;
  if (!ReadFile(handle, buffer, size, &got, nullptr)) LineFailure(port, "cannot receive");
  return got;
}

}  // namespace

struct SerialLine::Native {
  HANDLE handle = INVALID_HANDLE_VALUE;
  std::string pending;  // received after a terminator, handed out by the next read
  Clock::time_point written = Clock::now();
};

std::string DefaultSerialDevice(const std::string& port) {
  if (port.rfind("\\\\", 0) == 0) return port;
  return "\\\\.\\" + port;
}

SerialLine::SerialLine(const std::string& port, const std::string& device,
                       const SerialSettings& settings)
    : port_(port), device_(device), native_(new Native) {
  const std::string name = port == device ? port : port + " (" + device + ")";
  native_->handle = CreateFileA(device.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                OPEN_EXISTING, 0, nullptr);
  if (native_->handle == INVALID_HANDLE_VALUE) {
    delete native_;
    LineFailure(name, "cannot open");
  }
  try {
    ApplySettings(native_->handle, settings);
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
  COMMTIMEOUTS timeouts{};
  timeouts.WriteTotalTimeoutConstant = 1000;
  timeouts.WriteTotalTimeoutMultiplier = 10;
  SetCommTimeouts(native_->handle, &timeouts);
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
                          char buffer[256];
                          DWORD got = ReadWithTimeouts(native_->handle, port_, buffer, 1,
                                                       ReadTimeouts(0, static_cast<DWORD>(leftMs)));
                          if (got)
                            got += ReadWithTimeouts(native_->handle, port_, buffer + 1,
                                                    sizeof buffer - 1, ReadTimeouts(MAXDWORD, 0));
                          pending.append(buffer, got);
                        });
}

}  // namespace kv
