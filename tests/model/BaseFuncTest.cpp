// Tests of the text helpers: frame bytes, integers, host texts and the code page.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "model/BaseFunc.h"
#include "platform/CodePage.h"
#include "platform/OleValues.h"

namespace kv {
namespace {

// Pins down the conversions between byte strings and wide text. The frame helpers map bytes and
// units one to one with no code page, so binary frames keep their values, while the code page
// helpers decode two-byte characters through 936. The BSTR-returning variants must give the same
// units as the plain ones, and null for empty text. Output parameters are reused while still
// filled, so a helper that appended instead of replacing would fail. Number parsing reports
// failure as -1, and host texts are C strings released with free.
TEST(FrameText, BytesCrossOnePerCodeUnit) {
  WideText wide;
  ByteStrToWide(std::string("\x05\x0D\xB9", 3), wide);
  ASSERT_EQ(wide.size(), 3u);
  EXPECT_EQ(wide[0], 0x05);
  EXPECT_EQ(wide[1], 0x0D);
  EXPECT_EQ(wide[2], 0xB9);  // no code page decoding

  std::string bytes;
  // Going back keeps the low byte of a unit and drops the high one, without an error or a
  // substitute character: 0x4E2D leaves 0x2D.
  WideToByteStr(WideText{static_cast<OleChar>(0x4E2D)}, bytes);
  EXPECT_EQ(bytes, "\x2D");

  std::string all(256, '\0');
  for (int i = 0; i < 256; ++i) all[i] = static_cast<char>(i);
  ByteStrToWide(all, wide);
  WideToByteStr(wide, bytes);
  EXPECT_EQ(bytes, all);

  ByteStrToWide("", wide);
  EXPECT_TRUE(wide.empty());
  WideToByteStr(WideText(), bytes);
  EXPECT_TRUE(bytes.empty());
}

// A reply's bytes in place up to the buffer's size and on the heap beyond it, the same either
// way.
TEST(FrameText, ReplyBytesAreTheLowByteOfEveryUnitAtAnyLength) {
  constexpr size_t kInPlace = FrameBytes::kInPlace;
  for (const size_t length :
       {size_t{0}, size_t{1}, kInPlace - 1, kInPlace, kInPlace + 1, size_t{1000}}) {
    SCOPED_TRACE(length);
    WideText wide;
    std::string expected;
    for (size_t i = 0; i < length; ++i) {
      // The step of 7 also carries into the high byte: unit 37 is 0x4E00 + 259 = 0x4F03, low byte
      // 0x03. Unit 0 has a zero low byte, so a copy that stopped at a terminator would fail.
      wide += static_cast<OleChar>(0x4E00 + i * 7);
      expected += static_cast<char>((0x4E00 + i * 7) & 0xFF);
    }
    const FrameBytes bytes(wide);
    EXPECT_EQ(bytes.View(), expected);
  }
}

TEST(FrameText, BytesBecomeAStringOfOneUnitEach) {
  std::string all(256, '\0');
  for (int i = 0; i < 256; ++i) all[i] = static_cast<char>(i);
  const OwnedBstr frame = OwnedBstr::Adopt(ByteStrToBstr(all));
  WideText wide;
  ByteStrToWide(all, wide);
  EXPECT_EQ(frame.Text(), wide);
  EXPECT_EQ(ByteStrToBstr(""), nullptr);
}

TEST(StrToIntOrMinus1, FollowsThePlatformRules) {
  struct Case {
    const char* text;
    int32_t expected;
  };
  // A leading $ means hexadecimal: $1A is 1 * 16 + 10 = 26. Values above INT32_MAX are refused,
  // not wrapped, and blanks are not trimmed. The valid text "-1" cannot be told from a failure by
  // the result.
  const Case cases[] = {
      {"12", 12},
      {"", -1},
      {"1A", -1},
      {"$1A", 26},
      {"$1a", 26},
      {"-1", -1},
      {"+7", 7},
      {"-25", -25},
      {"007", 7},
      {"2147483647", INT32_MAX},
      {"2147483648", -1},
      {"-2147483648", INT32_MIN},
      {"$7FFFFFFF", INT32_MAX},
      {"$80000000", -1},
      {"$", -1},
      {"-", -1},
      {"+-1", -1},
      {" 1", -1},
      {"1 ", -1},
      {"$-1", -1},
      {"0x10", -1},
      {"99999999999999999999", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(StrToIntOrMinus1(c.text), c.expected);
  }
}

TEST(AllocHostText, CopiesUpToTheFirstZero) {
  EXPECT_EQ(AllocHostText(""), nullptr);

  char* text = AllocHostText("abc");
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(std::memcmp(text, "abc", 4), 0);
  std::free(text);

  // The explicit length 5 keeps the embedded zero in the string; without it the literal itself
  // would already end at "ab".
  text = AllocHostText(std::string("ab\0cd", 5));
  ASSERT_NE(text, nullptr);
  EXPECT_STREQ(text, "ab");
  std::free(text);
}

TEST(CodePage, ConvertsThroughCodePage936) {
  EXPECT_EQ(AnsiCodePage(), 936u);
  // The literal is split because a hex escape takes in following hex digits, and the A of A500 is
  // one.
  const std::string gbk =
      "\xC8\xFD\xC1\xE2"
      "A500";  // 三菱A500
  const WideText wide = AnsiToWide(gbk);
  ASSERT_EQ(wide.size(), 6u);
  EXPECT_EQ(static_cast<uint16_t>(wide[0]), 0x4E09);
  EXPECT_EQ(static_cast<uint16_t>(wide[1]), 0x83F1);
  EXPECT_EQ(wide[2], 'A');
  EXPECT_EQ(WideToAnsi(wide), gbk);
  EXPECT_TRUE(AnsiToWide("").empty());
}

// ASCII, Chinese and mixed texts give the same units whichever way the conversion takes.
TEST(CodePage, KeepsAsciiUnitForUnitBesideTwoByteCharacters) {
  // The first code is zero, so the comparisons below also require lengths to be carried rather
  // than found by a terminator.
  std::string ascii(128, '\0');
  for (int i = 0; i < 128; ++i) ascii[i] = static_cast<char>(i);
  struct Case {
    const char* name;
    std::string ansi;
    WideText wide;
  };
  const Case cases[] = {
      {"every ASCII code", ascii, WideText(ascii.begin(), ascii.end())},
      {"item name", "FRE_OUTPUT", WideAscii("FRE_OUTPUT")},
      {"Chinese", "\xC8\xFD\xC1\xE2", WideText{0x4E09, 0x83F1}},
      {"mixed",
       "A\xC8\xFD"
       "B\x7F",
       WideText{'A', 0x4E09, 'B', 0x7F}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(AnsiToWide(c.ansi), c.wide);
    EXPECT_EQ(WideToAnsi(c.wide), c.ansi);
    const OwnedBstr text = OwnedBstr::Adopt(AnsiToBstr(c.ansi));
    EXPECT_EQ(text.Text(), c.wide);
  }
  EXPECT_EQ(AnsiToBstr(""), nullptr);
  // What the code page cannot carry becomes '?'.
  EXPECT_EQ(WideToAnsi(WideText{'A', 0x0E01, 'B'}), "A?B");
}

}  // namespace
}  // namespace kv
