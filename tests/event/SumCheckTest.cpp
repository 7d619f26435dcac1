// The computer link's sum check and hexadecimal fields.
#include <gtest/gtest.h>

#include "event/SumCheck.h"

namespace kv {
namespace {

// Pins down two text helpers: SumCheck adds the bytes of a string and gives the low byte as two
// upper-case hex digits, so "016F5" adds up to 0x112 and yields "12", and ValueToHex writes an
// integer as fixed-width hex.
TEST(SumCheck, ByteSumModulo256InUpperCase) {
  struct Case {
    std::string text;
    std::string sum;
  };
  const Case cases[] = {
      {"", "00"},         {"016F5", "12"}, {"00745", "00"}, {"\xFF\x01", "00"},
      {"\xFF\xFF", "FE"}, {"\x0A", "0A"},  {"1F7A5", "24"}, {std::string(1, '\0'), "00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(SumCheck(c.text), c.sum);
  }
}

TEST(SumCheck, ValueToHexKeepsTheLowBytes) {
  struct Case {
    int32_t value;
    int32_t digits;
    std::string hex;
  };
  // Digits come in whole bytes: 70000 is 0x11170 and keeps "1170", three digits round down to two,
  // and twelve stop at eight.
  const Case cases[] = {
      {5000, 4, "1388"}, {255, 2, "FF"},      {300, 2, "2C"},       {70000, 4, "1170"},
      {-1, 4, "FFFF"},   {-1, 2, "FF"},       {171, 4, "00AB"},     {7, 0, ""},
      {0x1234, 3, "34"}, {-1, 8, "FFFFFFFF"}, {-1, 12, "FFFFFFFF"}, {1, -2, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.value) + " in " + std::to_string(c.digits));
    EXPECT_EQ(ValueToHex(c.value, c.digits), c.hex);
  }
}

}  // namespace
}  // namespace kv
