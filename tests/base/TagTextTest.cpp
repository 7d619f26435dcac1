// The grammar of tag names and addresses.
#include <gtest/gtest.h>

#include <string>

#include "base/TagText.h"

namespace kv {
namespace {

// Checks the two validators of tag text, TagNameFault for names and TagAddressFault for addresses,
// each with a table of its own. Both return an empty string for a text they take and a reason for
// one they refuse. Rows hold only a part of that reason, so its wording can change around the
// part.
TEST(TagText, NamesArePrintableWithoutTheFilesMarkers) {
  struct Case {
    const char* name;
    std::string text;
    const char* fault;  // a part of the refusal; empty when the name is taken
  };
  // Length counts bytes, not characters, and 63 is the most a name may have. A refused byte is
  // reported in hex, for a multi-byte sequence its first: c2 9b gives \xc2. The NUL row passes its
  // length, as the literal alone would end at "a".
  const Case cases[] = {
      {"plain", "speed1", ""},
      {"dots and dashes", "inv1.set-point_2", ""},
      {"UTF-8 letters", "Drehzahl_\xc3\xbc", ""},
      {"Chinese", "\xe9\xa2\x91\xe7\x8e\x87", ""},
      {"63 bytes", std::string(63, 'a'), ""},
      {"64 bytes", std::string(64, 'a'), "longer than 63"},
      {"empty", "", "empty"},
      {"equals", "a=b", "'='"},
      {"hash first", "#x", "'#'"},
      {"semicolon", "a;b", "';'"},
      {"bracket", "[x", "'['"},
      {"closing bracket", "x]", "']'"},
      {"blank inside", "a b", "blank"},
      {"leading blank", " a", "blank"},
      {"trailing tab", "a\t", "blank"},
      {"line break", "a\nb", "\\x0a"},
      {"carriage return", "a\r", "\\x0d"},
      {"escape", "\x1b]0;pwned\x07", "\\x1b"},
      {"delete", "a\x7f", "\\x7f"},
      {"NUL", std::string("a\0b", 3), "\\x00"},
      {"C1 control", "a\xc2\x9b", "\\xc2"},
      {"broken UTF-8", "a\xe0", "\\xe0"},
      {"lone continuation", "\x80", "\\x80"},
      {"overlong", "\xc0\xaf", "\\xc0"},
      {"surrogate", "\xed\xa0\x80", "\\xed"},
      {"line separator", "a\xe2\x80\xa8", "\\xe2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string fault = TagNameFault(c.text);
    // The empty case needs its own branch: find("") succeeds in any string, so a refusal would
    // pass unnoticed.
    if (*c.fault == '\0')
      EXPECT_EQ(fault, "");
    else
      EXPECT_NE(fault.find(c.fault), std::string::npos) << fault;
  }
}

TEST(TagText, AddressesFollowTheDriversGrammar) {
  struct Case {
    const char* name;
    std::string text;
    const char* fault;
  };
  // Stricter than names: UTF-8 letters are refused here. The level may be missing, with or without
  // the ':'. "STS" and 61 zeros make 64 bytes, one too many.
  const Case cases[] = {
      {"item and level", "MODE0", ""},
      {"device part", "FRE_OUTPUT1:0", ""},
      {"lower case", "sts1:3", ""},
      {"two levels", "ALM1:1.2", ""},
      {"link status", "DEVICELINK4:", ""},
      {"line status", "COMMLINK", ""},
      {"hex level", "STS1:$3", ""},
      {"empty", "", "empty"},
      {"no item", "0:1", "item name"},
      {"blank", "STS 0", "' '"},
      {"line break", "STS0\nEvil = FRE_SET0", "\\x0a"},
      {"equals", "STS0=1", "'='"},
      {"two device parts", "STS1:2:3", "second ':'"},
      {"escape", "STS0\x1b[2J", "\\x1b"},
      {"non-ASCII", "STS\xc3\xbc", "\\xc3"},
      {"64 bytes", "STS" + std::string(61, '0'), "longer than 63"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string fault = TagAddressFault(c.text);
    if (*c.fault == '\0')
      EXPECT_EQ(fault, "");
    else
      EXPECT_NE(fault.find(c.fault), std::string::npos) << fault;
  }
}

}  // namespace
}  // namespace kv
