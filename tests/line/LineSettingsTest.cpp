// The settings bytes of a block to serial settings: every code, and each byte out of range.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "base/Error.h"
#include "line/LineBytes.h"
#include "line/LineSettings.h"
#include "support/LineBlock.h"

namespace kv {
namespace {

using Block = test::LineBytes;
using test::LineBlock;

TEST(LineSettings, ReadsEachCodeOfEachByte) {
  struct Case {
    Block block;
    SerialSettings line;
  };
  // LineBlock takes the baud code first and then the data bits, although the data bits come first
  // in the block (byte 12, then 13). The data bits stand as themselves, the other three are codes:
  // 4, 8, 0, 0 is 19200 baud, 8 bits, even parity and, as stop code 0 means two, 2 stop bits.
  const Case cases[] = {
      {LineBlock(4, 8, 0, 0), {19200, 8, SerialParity::Even, 2}},
      {LineBlock(0, 5, 1, 1), {1200, 5, SerialParity::Odd, 1}},
      {LineBlock(7, 7, 2, 0), {115200, 7, SerialParity::None, 2}},
      {LineBlock(3, 6, 0, 1), {9600, 6, SerialParity::Even, 1}},
  };
  for (const Case& c : cases) {
    const SerialSettings line = LineSettingsOf(c.block.data());
    SCOPED_TRACE(line.baud);
    EXPECT_EQ(line.baud, c.line.baud);
    EXPECT_EQ(line.dataBits, c.line.dataBits);
    EXPECT_EQ(line.parity, c.line.parity);
    EXPECT_EQ(line.stopBits, c.line.stopBits);
  }
}

TEST(LineSettings, RefusesEachByteOutOfRangeByItsOffset) {
  struct Case {
    Block block;
    const char* refusal;
  };
  // One byte is wrong in each row, by one step past its range: the data bits on both sides, the
  // codes above their highest.
  const Case cases[] = {
      {LineBlock(4, 4, 0, 0), "line settings: byte 12 (data bits) is 4; 5 to 8 expected"},
      {LineBlock(4, 9, 0, 0), "line settings: byte 12 (data bits) is 9; 5 to 8 expected"},
      {LineBlock(8, 8, 0, 0),
       "line settings: byte 13 (baud rate) is 8; 0 = 1200, 1 = 2400, 2 = 4800, 3 = 9600, "
       "4 = 19200, 5 = 38400, 6 = 57600 or 7 = 115200 expected"},
      {LineBlock(4, 8, 3, 0),
       "line settings: byte 14 (parity) is 3; 0 even, 1 odd or 2 none expected"},
      {LineBlock(4, 8, 0, 2), "line settings: byte 15 (stop bits) is 2; 0 two or 1 one expected"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.refusal);
    try {
      LineSettingsOf(c.block.data());
      // Reached only when nothing was thrown; it records the failure and the remaining cases still
      // run.
      ADD_FAILURE() << "taken";
    } catch (const Error& refusal) {
      EXPECT_STREQ(refusal.what(), c.refusal);
    }
  }
}

}  // namespace
}  // namespace kv
