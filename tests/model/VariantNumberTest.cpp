// Numbers taken from variants: the platform's conversion, rounded half to even into 32 bits.
#include <gtest/gtest.h>

#include <limits>
#include <type_traits>

#include "base/Error.h"
#include "model/VariantNumber.h"
#include "platform/OleValues.h"
#include "support/TagValues.h"

namespace kv::test {
namespace {

// Feeds variants of several types to RoundedInt32Of and checks either the 32-bit result or the
// Error it throws. The small builders set the type tag and the matching value member, while the
// shared test helpers make the text, real, integer and boolean values. A last table calls
// VariantToDouble directly, so that a refusal there comes from the conversion and not from the
// rounding or the range check. Text rows hold a string, which is why the loops clear each variant
// after use.
Variant Typed(uint16_t vt) {
  Variant v;
  VariantInitialize(&v);
  // Only the tag changes here. The caller stores the value in the member that belongs to this tag;
  // types such as VT_NULL need none.
  v.vt = vt;
  return v;
}
Variant Short(int16_t n) {
  Variant v = Typed(VT_I2);
  v.iVal = n;
  return v;
}
Variant Single(float n) {
  Variant v = Typed(VT_R4);
  v.fltVal = n;
  return v;
}
Variant Byte(uint8_t n) {
  Variant v = Typed(VT_UI1);
  v.bVal = n;
  return v;
}

TEST(VariantNumber, RoundedHalfToEven) {
  struct Case {
    const char* name;
    Variant value;
    int32_t expected;
  };
  // Ties go to the even neighbour: 2.5 gives 2 and 3.5 gives 4, with the same results mirrored
  // below zero. The highest row shows that the range applies to the rounded number: 2147483647.4
  // is above the largest value but rounds down to it. True is -1, as the platform defines its
  // variant booleans.
  Case cases[] = {
      {"short", Short(-3), -3},
      {"integer", IntegerVariant(70000), 70000},
      {"single 2.5", Single(2.5f), 2},
      {"2.5", RealVariant(2.5), 2},
      {"3.5", RealVariant(3.5), 4},
      {"-2.5", RealVariant(-2.5), -2},
      {"-3.5", RealVariant(-3.5), -4},
      {"2.4999", RealVariant(2.4999), 2},
      {"highest", RealVariant(2147483647.4), 2147483647},
      {"lowest", RealVariant(-2147483648.0), std::numeric_limits<int32_t>::min()},
      {"true", BooleanVariant(true), -1},
      {"false", BooleanVariant(false), 0},
      {"byte", Byte(200), 200},
      {"decimal text", TextValue("12.5"), 12},
      {"text with blanks", TextValue(" 13.5 "), 14},
      {"negative text", TextValue("-7"), -7},
      {"plus sign", TextValue("+3"), 3},
      {"exponent", TextValue("1e3"), 1000},
  };
  // The loop takes a reference that is not const because clearing changes the variant in the
  // table.
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(RoundedInt32Of(c.value), c.expected);
    VariantClearValue(&c.value);
  }
}

TEST(VariantNumber, RefusedValues) {
  struct Case {
    const char* name;
    Variant value;
  };
  // 2147483647.5 is a tie whose even neighbour is 2147483648, one too many for 32 bits, and
  // -2147483648.6 rounds to -2147483649. A NaN compares false with both limits, so a check that
  // only asks whether a value lies below or above them would let it through.
  Case cases[] = {
      {"not a number", RealVariant(std::numeric_limits<double>::quiet_NaN())},
      {"infinity", RealVariant(std::numeric_limits<double>::infinity())},
      {"1e300", RealVariant(1e300)},
      {"3e9", RealVariant(3e9)},
      {"just above 32 bits", RealVariant(2147483647.5)},
      {"just below 32 bits", RealVariant(-2147483648.6)},
      {"word", TextValue("fast")},
      {"C hexadecimal", TextValue("0x10")},
      {"blank text", TextValue(" ")},
      {"huge text", TextValue("1e400")},
      {"null", Typed(VT_NULL)},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_THROW(RoundedInt32Of(c.value), Error);
    VariantClearValue(&c.value);
  }
}

// oleaut32 takes an empty variant as 0 and knows other notations; the POSIX stand-in takes
// numeric types, booleans and decimal texts only.
TEST(VariantNumber, PosixStandInRefusesTheRest) {
  // OleChar is char16_t only in the POSIX build. Elsewhere oleaut32 converts and accepts some of
  // these rows, so the test is skipped.
  if (!std::is_same_v<OleChar, char16_t>) GTEST_SKIP() << "the platform's own conversion";
  struct Case {
    const char* name;
    Variant value;
  };
  Case cases[] = {
      {"empty", Typed(VT_EMPTY)},
      {"thousands", TextValue("1,5")},
      {"basic hexadecimal", TextValue("&H10")},
      {"exponent without digits", TextValue("1e")},
      {"two points", TextValue("1.2.3")},
      {"sign alone", TextValue("-")},
      {"two signs", TextValue("+-1")},
      {"null string", TextValue("")},
      {"other type", Typed(20)},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_THROW(VariantToDouble(c.value), Error);
    VariantClearValue(&c.value);
  }
}

}  // namespace
}  // namespace kv::test
