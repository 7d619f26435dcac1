// Serial lines through the communications API: the block's speed and character frame, no flow
// control, RTS toggled around each request where an RS-485 transmitter asks for it, the port
// opened for this program alone; reads wait through the comm time-outs.
//
// A reply whose end the line has learned (the last few replies to the same request ended by
// then) is taken after a sleep until then, ended sooner by the sleeps' usual overshoot, with a
// read that waits for nothing: one wake-up. Under Wine a read that waits is two round trips to
// the wine server, a late wake and a wake-up for every byte.
//
// What that read lacks, and a reply whose end is not learned, is read through the time-outs.
// Every read has an interval time-out of a few characters, which ends it soon after a reply
// stops coming, and a total one of about the time left; the total is set anew only when the
// time left has moved away from it, so that a transaction mostly sets no time-outs. A reply
// whose length the line expects (the last reply to the same request had it) is taken in two
// reads: its first byte, then, after a sleep for the time the rest takes on the line, what has
// come, a read that waits for nothing; where the system's sleeps are coarse (a 15.6 ms timer)
// the rest is waited for in the read itself. A reply of unknown length is read in chunks that
// end at a pause. The single-read form (interval and multiplier MAXDWORD, a total constant) is
// documented to return at the first byte, but Wine waits out its whole constant for a full
// buffer, so every reply would take its time-out.
#include "line/SerialLine.h"

#include <windows.h>

#include <algorithm>
#include <chrono>

#include "DcbMode.h"
#include "LineErrors.h"
#include "ReadTotal.h"
#include "ShortSleep.h"
#include "base/Error.h"
#include "line/LineReceive.h"
#include "line/ReplyLengths.h"
#include "line/ReplyTiming.h"
#include "line/SleepRecord.h"
#include "platform/SystemReason.h"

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

// How long a read waits after a byte for the next one: a few characters at `settings`, in ms.
DWORD ReadPauseMs(const SerialSettings& settings) {
  const uint32_t ms = (kReadPauseCharacters * CharacterUs(settings) + 999) / 1000;
  return ms < kReadPauseMinMs ? kReadPauseMinMs : ms;
}

// The part of a reply a read waits for: the rest of it, or else its first byte.
struct ReadPart {
  size_t rest;
  bool firstByte;
};

// The device's refusal of the line's settings while a transmitter setting asks for RTS toggled:
// named by the setting rather than as the line's.
class TransmitterRefusal : public Error {
 public:
  TransmitterRefusal(const SerialSettings& settings, const std::string& reason)
      : Error(std::string("rs485 = \"") + SerialRs485Text(settings.rs485) +
              "\": the device refuses its settings with RTS_CONTROL_TOGGLE (" + reason + ")") {}
};

// Sets the line's mode in one call: under Wine a pseudo-terminal refuses its mode set a second
// time (ERROR_INVALID_PARAMETER), and RTS_CONTROL_TOGGLE always (ERROR_NOT_SUPPORTED). Throws
// kv::Error naming the transmitter setting when the device refuses the mode while one is asked for,
// or leaves RTS untoggled.
void ApplySettings(HANDLE handle, const SerialSettings& settings) {
  DCB mode{};
  mode.DCBlength = sizeof mode;
  if (!GetCommState(handle, &mode)) throw Error(SystemReason(GetLastError()));
  FillDcb(settings, mode);
  if (!SetCommState(handle, &mode)) {
    const std::string reason = SystemReason(GetLastError());
    if (settings.rs485 == SerialRs485Off) throw Error(reason);
    throw TransmitterRefusal(settings, reason);
  }
  if (settings.rs485 != SerialRs485Off) {
    DCB taken{};
    taken.DCBlength = sizeof taken;
    if (GetCommState(handle, &taken) && taken.fRtsControl != RTS_CONTROL_TOGGLE)
      throw TransmitterRefusal(settings, "its driver left RTS untoggled");
  }
  SetupComm(handle, 4096, 4096);
}

}  // namespace

struct SerialLine::Native {
  HANDLE handle = INVALID_HANDLE_VALUE;
  std::string pending;  // received after a terminator, handed out by the next read
  Clock::time_point written = Clock::now();
  DWORD readPauseMs = kReadPauseMinMs;
  uint32_t characterUs = 0;  // one character's time on the line
  ReplyLengths replies;
  COMMTIMEOUTS timeouts{};  // as last set
  SleepRecord sleeps;
  // When the bytes last taken had come by: the end of the sleep that they ended, else when they
  // were read; none while a read has taken nothing.
  Clock::time_point cameBy{};

  // Where the reply to the request last written has a learned end before `deadline` and sleeps
  // are precise: sleeps until then and takes what has come without a wait. True when that holds
  // a whole reply.
  bool TakeAtLearnedEnd(const std::string& port, char terminator, Clock::time_point deadline) {
    Clock::time_point wake;
    if (!pending.empty() || !sleeps.Precise() ||
        !LearnedWake(written, replies.LearnedUs(), deadline, wake))
      return false;
    SleepOnTime(std::chrono::duration_cast<std::chrono::microseconds>(wake - Clock::now()).count());
    char buffer[256];
    const DWORD taken = ReadWaiting(port, buffer, sizeof buffer);
    if (taken) cameBy = wake;
    pending.append(buffer, taken);
    return pending.find(terminator) != std::string::npos;
  }

  // Sleeps so as to wake `us` from now, the sleeps' usual overshoot taken off.
  void SleepOnTime(int64_t us) {
    const int64_t asked = sleeps.AskUs(us);
    if (asked > 0) sleeps.Took(asked, SleepTook(asked));
  }

  // Appends to `pending` what comes within `leftMs`: the rest of a begun reply once it is in or
  // its time on the line is over; the first byte of a reply of known length; otherwise what
  // comes until it pauses.
  void Receive(const std::string& port, ReadPart part, int64_t leftMs, std::string& pending) {
    char buffer[256];
    DWORD taken = 0;
    if (part.rest) {
      const DWORD size = static_cast<DWORD>(std::min(part.rest, sizeof buffer));
      const int64_t restUs = int64_t{characterUs} * static_cast<int64_t>(part.rest);
      if (sleeps.Precise() && restUs < leftMs * 1000) {
        const Clock::time_point end = Clock::now() + std::chrono::microseconds(restUs);
        SleepOnTime(restUs);
        taken = ReadWaiting(port, buffer, size);
        if (taken) cameBy = end;
      }
      if (!taken) {
        taken = Read(port, buffer, size, std::min(leftMs, ArrivalMs(part.rest, characterUs)));
        if (taken) cameBy = Clock::now();
      }
    } else {
      taken = Read(port, buffer, part.firstByte ? 1 : sizeof buffer, leftMs);
      // A read in chunks ends a pause after the reply: it is not timed.
      cameBy = part.firstByte && taken ? Clock::now() : Clock::time_point{};
      // A waiting read may wake well after its byte (under Wine): what has come since then
      // shortens the sleep for the rest.
      if (taken && part.firstByte)
        taken += ReadWaiting(port, buffer + taken, sizeof buffer - taken);
    }
    pending.append(buffer, taken);
  }

  // Reads what comes into `buffer`, `size` bytes at most, within about `totalMs` and at most
  // that long.
  DWORD Read(const std::string& port, char* buffer, DWORD size, int64_t totalMs) {
    SetReadTimeouts(port, totalMs);
    DWORD got = 0;
    if (!ReadFile(handle, buffer, size, &got, nullptr)) LineFailure(port, "cannot receive");
    return got;
  }

  // Reads what has come, `size` bytes at most, without waiting; 0 when nothing has.
  DWORD ReadWaiting(const std::string& port, char* buffer, DWORD size) {
    COMSTAT status{};
    DWORD errors = 0;
    if (!ClearCommError(handle, &errors, &status)) LineFailure(port, "cannot receive");
    const DWORD waiting = std::min(status.cbInQue, size);
    if (!waiting) return 0;
    // As many bytes as are in: the read ends at once, whatever the time-outs.
    DWORD got = 0;
    if (!ReadFile(handle, buffer, waiting, &got, nullptr)) LineFailure(port, "cannot receive");
    return got;
  }

  // Sets a total time-out of at most `totalMs` unless the one set will do.
  void SetReadTimeouts(const std::string& port, int64_t totalMs) {
    if (KeepsReadTotal(timeouts.ReadTotalTimeoutConstant, totalMs)) return;
    const int64_t total = ReadTotalFor(totalMs);
    COMMTIMEOUTS wanted{};
    wanted.ReadIntervalTimeout = readPauseMs;
    wanted.ReadTotalTimeoutConstant = static_cast<DWORD>(total);
    wanted.WriteTotalTimeoutConstant = kWriteTimeoutMs;
    wanted.WriteTotalTimeoutMultiplier = kWriteTimeoutPerByteMs;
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
  const std::string name = Name();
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
    native_->characterUs = CharacterUs(settings);
    native_->SetReadTimeouts(port_, 0);
  } catch (const TransmitterRefusal& failure) {
    CloseHandle(native_->handle);
    delete native_;
    throw Error(name + ": " + failure.what());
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
  // The write ends once the bytes are with the driver, the line then idle: the last leaves at
  // most their time on the line later. (FlushFileBuffers would tell it for a round trip more.)
  native_->written = Clock::now() + std::chrono::microseconds(int64_t{native_->characterUs} *
                                                              static_cast<int64_t>(frame.size()));
  native_->replies.Wrote(frame);
}

bool SerialLine::ReadUntil(char terminator, uint32_t timeoutMs, std::string& reply) {
  const Clock::time_point deadline = native_->written + std::chrono::milliseconds(timeoutMs);
  const size_t start = reply.size();
  native_->cameBy = {};
  const bool wholeAtWake = native_->TakeAtLearnedEnd(port_, terminator, deadline);
  const size_t expected = native_->replies.Expected();
  const bool known = expected > 0;
  ReplyRest rest(expected);
  const bool ended = ReceiveThrough(
      native_->pending, terminator, deadline, reply, [&](int64_t leftMs, std::string& pending) {
        const size_t got = reply.size() - start;
        native_->Receive(port_, {rest.After(got), known && got == 0}, leftMs, pending);
      });
  if (ended)
    native_->replies.Replied(reply.size() - start, EndUs(native_->written, native_->cameBy),
                             wholeAtWake, native_->characterUs);
  return ended;
}

}  // namespace kv
