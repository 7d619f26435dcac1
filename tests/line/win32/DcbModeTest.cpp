// Block bytes to serial settings to DCB fields, every code of every byte; RTS for each RS-485
// transmitter setting; the errors of an open that another program's exclusive open refuses.
#include <gtest/gtest.h>
#include <windows.h>

#include <array>
#include <cstdint>
#include <string>

#include "base/Error.h"
#include "line/LineBytes.h"
#include "line/LineSettings.h"
#include "line/SerialLine.h"
#include "line/win32/DcbMode.h"
#include "line/win32/LineErrors.h"
#include "support/LineBlock.h"

namespace kv {
namespace {

// The rate is a DWORD, as DCB.BaudRate is, so the check compares like with like.
struct Baud {
  uint8_t byte;
  DWORD rate;
};
struct Code {
  uint8_t byte;
  BYTE field;
};

constexpr Baud kBauds[] = {{0, CBR_1200},  {1, CBR_2400},  {2, CBR_4800},  {3, CBR_9600},
                           {4, CBR_19200}, {5, CBR_38400}, {6, CBR_57600}, {7, CBR_115200}};
constexpr Code kDataBits[] = {{5, 5}, {6, 6}, {7, 7}, {8, 8}};
// Block codes and Windows values run differently: byte 0 must become EVENPARITY (2) and byte 2
// NOPARITY (0), so a byte copied straight through would swap even and none.
constexpr Code kParities[] = {{0, EVENPARITY}, {1, ODDPARITY}, {2, NOPARITY}};
// Here too a plain copy fails: byte 0 means two stop bits, while 0 in a DCB is ONESTOPBIT.
constexpr Code kStopBits[] = {{0, TWOSTOPBITS}, {1, ONESTOPBIT}};

using Block = test::LineBytes;
using test::LineBlock;

// A DCB as a device might hand it: flow control of every kind on.
DCB DeviceDcb() {
  // Zeroed first, so fBinary and fParity start at 0 and the tests see them set only if FillDcb
  // sets them.
  DCB mode{};
  mode.DCBlength = sizeof mode;
  mode.fOutxCtsFlow = TRUE;
  mode.fOutxDsrFlow = TRUE;
  mode.fDsrSensitivity = TRUE;
  mode.fDtrControl = DTR_CONTROL_HANDSHAKE;
  mode.fRtsControl = RTS_CONTROL_HANDSHAKE;
  mode.fOutX = TRUE;
  mode.fInX = TRUE;
  mode.fAbortOnError = TRUE;
  return mode;
}

// Runs 8 x 4 x 3 x 2 = 192 combinations, so a field that depends on the wrong byte shows up.
TEST(DcbMode, EveryBlockCodeGivesItsFields) {
  for (const Baud& baud : kBauds)
    for (const Code& data : kDataBits)
      for (const Code& parity : kParities)
        for (const Code& stop : kStopBits) {
          SCOPED_TRACE("baud " + std::to_string(baud.byte) + ", data " + std::to_string(data.byte) +
                       ", parity " + std::to_string(parity.byte) + ", stop " +
                       std::to_string(stop.byte));
          const Block block = LineBlock(baud.byte, data.byte, parity.byte, stop.byte);
          // A fresh DCB each round: a value left by the previous combination cannot pass for one
          // FillDcb wrote.
          DCB mode = DeviceDcb();
          FillDcb(LineSettingsOf(block.data()), mode);
          EXPECT_EQ(mode.BaudRate, baud.rate);
          EXPECT_EQ(mode.ByteSize, data.field);
          EXPECT_EQ(mode.Parity, parity.field);
          EXPECT_EQ(mode.StopBits, stop.field);
          // Parity checking must be on exactly when a parity is chosen: 1 for even and odd, 0 for
          // none.
          EXPECT_EQ(mode.fParity, parity.field == NOPARITY ? 0U : 1U);
          EXPECT_EQ(mode.fBinary, 1U);
          // DeviceDcb turned each of these on, so a single flag left alone makes the OR 1 and
          // fails the check.
          EXPECT_EQ(mode.fOutxCtsFlow | mode.fOutxDsrFlow | mode.fDsrSensitivity | mode.fOutX |
                        mode.fInX | mode.fAbortOnError,
                    0U);
          EXPECT_EQ(mode.fDtrControl, static_cast<DWORD>(DTR_CONTROL_ENABLE));
          EXPECT_EQ(mode.fRtsControl, static_cast<DWORD>(RTS_CONTROL_ENABLE));
        }
}

// RTS stays on for "off" and toggles around sending for both other modes. Delays do not matter
// while the mode is off: 5 ms is accepted there, though the refusal test below expects an error
// for the same delay with "kernel".
TEST(DcbMode, TheTransmitterSettingGivesItsRtsControl) {
  struct Case {
    const char* name;
    SerialRs485 mode;
    uint32_t delayMs;
    DWORD rts;
  };
  const Case cases[] = {
      {"off", SerialRs485Off, 0, RTS_CONTROL_ENABLE},
      {"off with delays", SerialRs485Off, 5, RTS_CONTROL_ENABLE},
      {"kernel", SerialRs485Kernel, 0, RTS_CONTROL_TOGGLE},
      {"rts", SerialRs485Rts, 0, RTS_CONTROL_TOGGLE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SerialSettings settings;
    settings.rs485 = c.mode;
    settings.rs485DelayBeforeMs = c.delayMs;
    settings.rs485DelayAfterMs = c.delayMs;
    DCB mode = DeviceDcb();
    FillDcb(settings, mode);
    EXPECT_EQ(mode.fRtsControl, c.rts);
    EXPECT_EQ(mode.fDtrControl, static_cast<DWORD>(DTR_CONTROL_ENABLE));
    // No rate is set above, so this also pins the default of SerialSettings at 19200.
    EXPECT_EQ(mode.BaudRate, static_cast<DWORD>(CBR_19200));
    EXPECT_EQ(mode.fOutxCtsFlow | mode.fOutxDsrFlow | mode.fOutX | mode.fInX, 0U);
  }
}

TEST(DcbMode, RefusesWhatNoSerialLineTakes) {
  struct Case {
    SerialSettings settings;
    const char* refusal;
  };
  // Data bits are tried just outside the accepted 5 to 8, at 4 and 9. The delay cases set one side
  // each, 5 ms before or 1 ms after, so a check of only one of them would be noticed. The cast
  // makes a mode that is none of the named ones.
  const Case cases[] = {
      {{19200, 9, SerialParity::Even, 2}, "unsupported data bits 9"},
      {{19200, 4, SerialParity::None, 1}, "unsupported data bits 4"},
      {{19200, 8, SerialParity::Even, 3}, "unsupported stop bits 3"},
      {{19200, 8, SerialParity::Even, 2, SerialRs485Kernel, 5, 0},
       "rs485 = \"kernel\": Windows toggles RTS without delays before or after sending; set "
       "them to 0"},
      {{19200, 8, SerialParity::Even, 2, SerialRs485Rts, 0, 1},
       "rs485 = \"rts\": Windows toggles RTS without delays before or after sending; set them "
       "to 0"},
      {{19200, 8, SerialParity::Even, 2, static_cast<SerialRs485>(7)}, "unsupported rs485 mode"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.refusal);
    DCB mode = DeviceDcb();
    try {
      FillDcb(c.settings, mode);
      // Reached only when FillDcb returns; without it a missing refusal would pass unnoticed.
      ADD_FAILURE() << "taken";
    } catch (const Error& refusal) {
      EXPECT_STREQ(refusal.what(), c.refusal);
    }
  }
}

TEST(LineErrors, AnExclusiveOpenElsewhereIsInUse) {
  EXPECT_EQ(OpenFailureText(ERROR_ACCESS_DENIED), "in use by another program");
  EXPECT_EQ(OpenFailureText(ERROR_SHARING_VIOLATION), "in use by another program");
  // rfind from position 0 can match only at the start, so this tests the prefix. The next check
  // asks for some text after it without fixing the wording.
  EXPECT_EQ(OpenFailureText(ERROR_FILE_NOT_FOUND).rfind("cannot open: ", 0), 0U);
  EXPECT_NE(OpenFailureText(ERROR_FILE_NOT_FOUND), "cannot open: ");
}

// A scratch file that one handle holds without sharing, as a line holds its port.
class HeldFile {
 public:
  // GetTempFileNameA with 0 as its number also creates the file, which is why Hold can open it as
  // existing. A failed Hold does not throw, so a test must check Held first.
  HeldFile() {
    char folder[MAX_PATH];
    char name[MAX_PATH];
    if (!GetTempPathA(MAX_PATH, folder) || !GetTempFileNameA(folder, "kvl", 0, name))
      throw Error("no scratch file");
    path_ = name;
    Hold();
  }
  ~HeldFile() {
    // The handle must be closed first: it shares nothing, not even deletion, so DeleteFileA would
    // fail while it is open.
    Release();
    DeleteFileA(path_.c_str());
  }
  HeldFile(const HeldFile&) = delete;
  HeldFile& operator=(const HeldFile&) = delete;

  void Hold() {
    // Share mode 0 makes another open of the file fail with a sharing violation until this handle
    // closes.
    handle_ = CreateFileA(path_.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0,
                          nullptr);
  }
  void Release() {
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
    // Marks the handle as gone, so the destructor's second Release after a test's own closes
    // nothing twice.
    handle_ = INVALID_HANDLE_VALUE;
  }
  bool Held() const { return handle_ != INVALID_HANDLE_VALUE; }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
  // CreateFileA reports failure with this value, not with null, so one comparison covers both
  // never opened and failed.
  HANDLE handle_ = INVALID_HANDLE_VALUE;
};

std::string OpenRefusal(const std::string& device) {
  try {
    SerialLine line("COM9", device, {19200, 8, SerialParity::Even, 2});
  } catch (const Error& refusal) {
    return refusal.what();
  }
  return "opened";
}

TEST(SerialLineOpen, AFileAnotherHandleHoldsIsInUseUntilItCloses) {
  HeldFile file;
  ASSERT_TRUE(file.Held());
  EXPECT_EQ(OpenRefusal(file.Path()), "COM9 (" + file.Path() + "): in use by another program");
  file.Release();
  // Once released, the file opens but is no serial port, so the refusal moves on to the set-up
  // step. That change of message shows the earlier one came from the held handle.
  EXPECT_EQ(
      OpenRefusal(file.Path()).rfind("COM9 (" + file.Path() + "): cannot set up the line: ", 0),
      0U);
}

}  // namespace
}  // namespace kv
