// Tests of the ASCII case fold.
#include <gtest/gtest.h>

#include <string>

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

}  // namespace
}  // namespace kv
