// Tests of the integer reader under each set of rules.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

#include "base/IntegerText.h"

namespace kv {
namespace {

// Runs ReadInteger over one table of texts, each row pairing a text and a rule set with the value
// expected, or nullopt for a refusal. The rule sets vary the sign, leading spaces, dollar prefix,
// hex digits, digit count and range. One loop checks the rows, so a new case is one more row.
constexpr IntegerRules kDefault{};
constexpr IntegerRules kTyped{.leadingSpaces = true, .dollarHex = false};
constexpr IntegerRules kTypedHex{.leadingSpaces = true, .dollarHex = false, .hex = true};
// The digit limit counts leading zeros: "0FFFFFFFF" has nine digits and is refused, though its
// value would fit.
constexpr IntegerRules kHexWord{
    .sign = false, .dollarHex = false, .hex = true, .maxDigits = 8, .min = 0, .max = UINT32_MAX};
constexpr IntegerRules kCount{.dollarHex = false, .min = 1, .max = 100};
// Both bounds lie below zero, so 5 is refused for exceeding -1 while -7 is taken.
constexpr IntegerRules kBelowZero{.dollarHex = false, .min = -100, .max = -1};
// "001" is refused for its three digits, not for its value.
constexpr IntegerRules kHexByte{
    .sign = false, .dollarHex = false, .hex = true, .maxDigits = 2, .min = 0, .max = 255};

TEST(ReadInteger, EachRuleSetTakesWhatItAllowsAndNothingElse) {
  struct Case {
    const char* name;
    const char* text;
    IntegerRules rules;
    // 64 bits wide, so that one column holds both INT32_MIN and UINT32_MAX; nullopt keeps a
    // refusal apart from a value of 0.
    std::optional<int64_t> value;
  };
  const Case cases[] = {
      {"decimal", "123", kDefault, 123},
      {"signed", "-2147483648", kDefault, INT32_MIN},
      {"plus", "+7", kDefault, 7},
      {"past the top", "2147483648", kDefault, std::nullopt},
      {"past the bottom", "-2147483649", kDefault, std::nullopt},
      {"dollar hex either case", "$7fFfFfFf", kDefault, INT32_MAX},
      {"dollar hex past the top", "$80000000", kDefault, std::nullopt},
      {"sign after dollar", "$-1", kDefault, std::nullopt},
      {"dollar after sign", "-$1", kDefault, std::nullopt},
      {"dollar alone", "$", kDefault, std::nullopt},
      {"sign alone", "-", kDefault, std::nullopt},
      {"empty", "", kDefault, std::nullopt},
      {"leading space refused", " 1", kDefault, std::nullopt},
      {"trailing space refused", "1 ", kDefault, std::nullopt},
      {"many leading zeros", "0000000000000000000000042", kDefault, 42},
      {"leading spaces passed over", "   -12", kTyped, -12},
      {"typed text takes no dollar", "$10", kTyped, std::nullopt},
      {"typed hex with a sign", " -7f", kTypedHex, -127},
      {"eight hex digits", "FFFFFFFF", kHexWord, UINT32_MAX},
      {"nine hex digits", "0FFFFFFFF", kHexWord, std::nullopt},
      {"hex word takes no sign", "-1", kHexWord, std::nullopt},
      {"hex byte", "e9", kHexByte, 0xE9},
      {"three digits for a byte", "001", kHexByte, std::nullopt},
      {"below a least above zero", "-5", kCount, std::nullopt},
      {"zero below a least above zero", "0", kCount, std::nullopt},
      {"inside a range above zero", "+7", kCount, 7},
      {"above a most below zero", "5", kBelowZero, std::nullopt},
      {"inside a range below zero", "-7", kBelowZero, -7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // EXPECT rather than ASSERT: a failing row does not keep the later ones from running.
    EXPECT_EQ(ReadInteger(c.text, c.rules), c.value);
  }
}

}  // namespace
}  // namespace kv
