// Block bytes to serial settings to termios flags and speed codes, every code of every byte; the
// RS-485 mode each transmitter setting asks the serial driver for.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

#include "base/Error.h"
#include "line/LineBytes.h"
#include "line/LineSettings.h"
#include "line/posix/TermiosMode.h"
#include "support/LineBlock.h"

namespace kv {
namespace {

// Checks the path from block bytes through serial settings to a termios mode against tables that
// pair each byte code with its expected flags or speed. Nested loops combine the tables, and a
// shared check follows each combination both as a computed mode and as applied to a termios
// structure. The transmitter setting is not part of that path, so it is tested from settings built
// directly, as are values that must be refused.
struct Code {
  uint8_t byte;
  tcflag_t flags;
};
// Speeds have a type of their own because termios sets them through separate calls, not as part of
// the control flags compared here.
struct Speed {
  uint8_t byte;
  speed_t code;
};

constexpr Speed kBauds[] = {{0, B1200},  {1, B2400},  {2, B4800},  {3, B9600},
                            {4, B19200}, {5, B38400}, {6, B57600}, {7, B115200}};
constexpr Code kDataBits[] = {{5, CS5}, {6, CS6}, {7, CS7}, {8, CS8}};
// Code 0 is even parity, 1 is odd and 2 is none. Odd needs both flags, since PARODD only selects
// the kind of parity that PARENB turns on.
constexpr Code kParities[] = {{0, PARENB}, {1, PARENB | PARODD}, {2, 0}};
// Code 0 means two stop bits and code 1 means one, so the byte is not the number of stop bits.
constexpr Code kStopBits[] = {{0, CSTOPB}, {1, 0}};

using Block = test::LineBytes;
using test::LineBlock;

// Checks one block in two stages: the mode computed from it, then that mode applied to a structure
// with other flags already set.
void ExpectMode(const Block& block, bool pseudoTerminal, tcflag_t flags, speed_t speed) {
  const TermiosMode line = TermiosOf(LineSettingsOf(block.data()), pseudoTerminal);
  EXPECT_EQ(line.controlFlags, flags | CLOCAL | CREAD);
  EXPECT_EQ(line.speed, speed);
  // The computed flags must stay within the mask, since the check after applying looks only at
  // bits inside it.
  EXPECT_EQ(line.controlFlags & ~kTermiosLineFlags, 0U);
  EXPECT_FALSE(line.rs485);

  termios mode{};
  // Flow control, line editing, echo and CR translation start switched on, so the checks below
  // pass only if applying the mode really clears them. A zeroed structure would prove nothing.
  mode.c_cflag = CRTSCTS | HUPCL;
  mode.c_iflag = IXON | IXOFF | ICRNL;
  mode.c_lflag = ICANON | ECHO;
  ApplyTermiosMode(line, mode);
  EXPECT_EQ(mode.c_cflag & kTermiosLineFlags, flags | CLOCAL | CREAD);
  EXPECT_EQ(mode.c_cflag & CRTSCTS, 0U);
  EXPECT_EQ(mode.c_iflag & (IXON | IXOFF | IXANY | ICRNL), 0U);
  EXPECT_EQ(mode.c_lflag & (ICANON | ECHO), 0U);
  EXPECT_EQ(cfgetispeed(&mode), speed);
  EXPECT_EQ(cfgetospeed(&mode), speed);
  // With both at zero, a read returns at once with whatever bytes are there, possibly none, so any
  // waiting has to happen outside the read.
  EXPECT_EQ(mode.c_cc[VMIN], 0);
  EXPECT_EQ(mode.c_cc[VTIME], 0);
}

TEST(TermiosMode, EveryBlockCodeGivesItsFlagsAndSpeed) {
  // Covers 8 * 4 * 3 * 2 = 192 combinations. The trace names all four codes, because the shared
  // check alone would not tell which one failed.
  for (const Speed& baud : kBauds)
    for (const Code& data : kDataBits)
      for (const Code& parity : kParities)
        for (const Code& stop : kStopBits) {
          SCOPED_TRACE("baud " + std::to_string(baud.byte) + ", data " + std::to_string(data.byte) +
                       ", parity " + std::to_string(parity.byte) + ", stop " +
                       std::to_string(stop.byte));
          ExpectMode(LineBlock(baud.byte, data.byte, parity.byte, stop.byte), false,
                     data.flags | parity.flags | stop.flags, baud.code);
        }
}

TEST(TermiosMode, APseudoTerminalCarriesWholeBytesWithoutParity) {
  for (const Code& data : kDataBits)
    for (const Code& parity : kParities)
      for (const Code& stop : kStopBits) {
        SCOPED_TRACE("data " + std::to_string(data.byte) + ", parity " +
                     std::to_string(parity.byte) + ", stop " + std::to_string(stop.byte));
        // Data bits and parity from the block are replaced by CS8 without parity, while stop bits
        // and speed are kept. Data 7, parity 1, stop 0 gives CS8 | CSTOPB at B19200.
        ExpectMode(LineBlock(4, data.byte, parity.byte, stop.byte), true, CS8 | stop.flags, B19200);
      }
}

TEST(TermiosMode, TheDefaultBlockGivesTheFactoryLine) {
  // By the tables above, the codes 4, 8, 0, 0 mean 19200 baud, eight data bits, even parity and
  // two stop bits.
  ExpectMode(LineBlock(4, 8, 0, 0), false, CS8 | PARENB | CSTOPB, B19200);
}

TEST(TermiosMode, TheTransmitterSettingGivesTheSerialDriversRs485Mode) {
  struct Case {
    const char* name;
    SerialRs485 mode;
    uint32_t beforeMs;
    uint32_t afterMs;
    bool asked;  // TIOCSRS485 at open
  };
  const Case cases[] = {
      {"off", SerialRs485Off, 0, 0, false},
      {"off with delays", SerialRs485Off, 5, 7, false},
      {"kernel", SerialRs485Kernel, 0, 0, true},
      {"kernel with delays", SerialRs485Kernel, 3, 10, true},
      {"kernel at the longest delays", SerialRs485Kernel, 100, 100, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SerialSettings settings;
    settings.rs485 = c.mode;
    settings.rs485DelayBeforeMs = c.beforeMs;
    settings.rs485DelayAfterMs = c.afterMs;
    // The conversion asks for RS-485 mode on a pseudo-terminal as well; only the parity flag
    // differs between the two rounds.
    for (const bool pseudoTerminal : {false, true}) {
      const TermiosMode line = TermiosOf(settings, pseudoTerminal);
      EXPECT_EQ(line.controlFlags, CS8 | CSTOPB | CLOCAL | CREAD | (pseudoTerminal ? 0 : PARENB));
      EXPECT_EQ(line.speed, B19200);
      EXPECT_EQ(line.rs485, c.asked);
      // With the mode not asked for, the transmitter fields carry no promise and are not compared.
      if (!c.asked) continue;
      // Compared as a whole, so any further flag, such as RTS held on after sending, would fail.
      EXPECT_EQ(line.transmitter.flags,
                static_cast<uint32_t>(SER_RS485_ENABLED | SER_RS485_RTS_ON_SEND));
      EXPECT_EQ(line.transmitter.delay_rts_before_send, c.beforeMs);
      EXPECT_EQ(line.transmitter.delay_rts_after_send, c.afterMs);
    }
  }
}

TEST(TermiosMode, RefusesWhatNoSerialLineTakes) {
  struct Case {
    const char* name;
    SerialSettings settings;
    const char* refusal;
  };
  // Values sit just past what is taken: 4 and 9 around data bits 5 to 8, and 101 ms above the
  // limit of 100. The cast makes a mode that the conversion does not know.
  const Case cases[] = {
      {"baud", {12345, 8, SerialParity::Even, 2}, "unsupported baud rate 12345"},
      {"data bits", {19200, 9, SerialParity::Even, 2}, "unsupported data bits 9"},
      {"few data bits", {19200, 4, SerialParity::None, 1}, "unsupported data bits 4"},
      {"stop bits", {19200, 8, SerialParity::Even, 3}, "unsupported stop bits 3"},
      {"rts",
       {19200, 8, SerialParity::Even, 2, SerialRs485Rts},
       "rs485 = \"rts\" is not available on Linux: rs485 = \"kernel\" has the serial driver "
       "switch RTS"},
      {"delay before",
       {19200, 8, SerialParity::Even, 2, SerialRs485Kernel, 101, 0},
       "unsupported rs485 delay of 101 ms (0 to 100)"},
      {"delay after",
       {19200, 8, SerialParity::Even, 2, SerialRs485Kernel, 0, 1000},
       "unsupported rs485 delay of 1000 ms (0 to 100)"},
      {"mode",
       {19200, 8, SerialParity::Even, 2, static_cast<SerialRs485>(7)},
       "unsupported rs485 mode"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Settings are refused for a pseudo-terminal too, even data bits that it would have replaced
    // by CS8 anyway.
    for (const bool pseudoTerminal : {false, true}) {
      try {
        TermiosOf(c.settings, pseudoTerminal);
        ADD_FAILURE() << "taken";
      } catch (const Error& refusal) {
        EXPECT_STREQ(refusal.what(), c.refusal);
      }
    }
  }
}

}  // namespace
}  // namespace kv
