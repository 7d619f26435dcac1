// Tests of the ASCII case fold.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "base/AsciiCase.h"

namespace kv {
namespace {

bool IsHighByte(unsigned char byte) {
  return byte >= 0x81;
}

TEST(AsciiCase, OnlyTheLettersChange) {
  EXPECT_EQ(UpperAscii("fre_Output-1 z@[`{"), "FRE_OUTPUT-1 Z@[`{");
  EXPECT_EQ(UpperAscii(std::string("\xB9\x61", 2)), std::string("\xB9\x41", 2));
  // With a lead-byte test, the second byte of a two-byte character stays as it is.
  EXPECT_EQ(UpperAscii(std::string("\xB9\x61\x61", 3), IsHighByte), std::string("\xB9\x61\x41", 3));
}

TEST(AsciiCase, SameTextsWhateverTheCase) {
  EXPECT_TRUE(SameAsciiNoCase("Korvadine.DLL", "korvadine.dll"));
  EXPECT_TRUE(SameAsciiNoCase("", ""));
  EXPECT_FALSE(SameAsciiNoCase("abc", "abcd"));
  EXPECT_FALSE(SameAsciiNoCase("[", "{"));  // no fold outside the letters
}

// Bytes and UTF-16 units up to 0x7F are ASCII; 0x80 and above, which the code pages change, are
// not.
TEST(AsciiCase, AsciiTextEndsBelow0x80) {
  EXPECT_TRUE(IsAsciiText(std::string_view("FRE_OUTPUT3:0 \x7F")));
  EXPECT_TRUE(IsAsciiText(std::string_view()));
  EXPECT_FALSE(IsAsciiText(std::string_view("A\x80")));
  EXPECT_FALSE(IsAsciiText(std::string_view("\xFF")));
  EXPECT_TRUE(IsAsciiText(std::u16string_view(u"STS1:7\u007F")));
  EXPECT_FALSE(IsAsciiText(std::u16string_view(u"\u0080")));
  EXPECT_FALSE(IsAsciiText(std::u16string_view(u"\u00FF")));
  EXPECT_FALSE(IsAsciiText(std::u16string_view(u"\u4E2D")));
}

}  // namespace
}  // namespace kv
