// The number and text helpers against plain reference readings, and write values as variants
// of every type, rounded and carried in the request frames of the written items.
//
// Input: a line with a variant (FuzzInput.h), then a text, all that is left.
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <string>

#include "FuzzCheck.h"
#include "FuzzInput.h"
#include "FuzzSink.h"
#include "base/AsciiCase.h"
#include "base/CountedText.h"
#include "base/Error.h"
#include "event/LinkFrame.h"
#include "event/SumCheck.h"
#include "model/BaseFunc.h"
#include "model/ExtDefine.h"
#include "model/VariantNumber.h"
#include "platform/CodePage.h"
#include "platform/VariantOps.h"
#include "support/HostDoubles.h"
#include "wizard/NumberText.h"

namespace kv::fuzz {
namespace {

bool IsDigitOf(char c, int base) {
  if (c >= '0' && c <= '9') return true;
  return base == 16 && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'));
}

// Takes only what IsDigitOf has accepted. Setting bit 0x20 folds capitals to small letters, so 'F'
// and 'f' both give 15.
int DigitOf(char c) {
  return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
}

// Digits in `base` with an optional sign, kept while the magnitude fits; none otherwise.
std::optional<int32_t> Reference(std::string_view digits, int base, bool negative) {
  if (digits.empty()) return std::nullopt;
  int64_t magnitude = 0;
  for (char c : digits) {
    if (!IsDigitOf(c, base)) return std::nullopt;
    magnitude = magnitude * base + DigitOf(c);
    // The test runs after each digit, so the 64-bit magnitude cannot overflow however long the
    // text is. 2^31 itself passes here because it is valid with a minus sign.
    if (magnitude > (int64_t{1} << 31)) return std::nullopt;
  }
  const int64_t value = negative ? -magnitude : magnitude;
  // Refuses 2^31 without a minus sign: "2147483648" gives none, while "-2147483648" gives the
  // lowest 32-bit value.
  if (value > std::numeric_limits<int32_t>::max()) return std::nullopt;
  return static_cast<int32_t>(value);
}

std::optional<int32_t> ReferenceStrict(std::string_view text) {
  // No sign goes with the '$' form: in "$-1" the '-' is not a digit, and in "-$1" the '$' is not
  // one. "$1F" gives 31.
  if (!text.empty() && text.front() == '$') return Reference(text.substr(1), 16, false);
  const bool sign = !text.empty() && (text.front() == '+' || text.front() == '-');
  // A lone sign leaves no digits, which Reference answers with none.
  return Reference(text.substr(sign ? 1 : 0), 10, sign && text.front() == '-');
}

// Unlike the strict reading, this one skips leading blanks, knows no '$' and allows a sign in base
// 16 as well: "-1F" gives -31. A trailing blank still refuses the text.
std::optional<int32_t> ReferenceTyped(std::string_view text, bool hex) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  const bool sign = !text.empty() && (text.front() == '+' || text.front() == '-');
  return Reference(text.substr(sign ? 1 : 0), hex ? 16 : 10, sign && text.front() == '-');
}

void CheckIntegers(std::string_view text) {
  const std::optional<int32_t> strict = StrictInteger(text);
  KV_FUZZ_CHECK(strict == ReferenceStrict(text));
  // The result -1 stands both for the text "-1" and for a text that is no integer.
  KV_FUZZ_CHECK(StrToIntOrMinus1(text) == strict.value_or(-1));
  for (bool hex : {false, true})
    KV_FUZZ_CHECK(ParseInteger(text, hex) == ReferenceTyped(text, hex));
  const std::optional<uint32_t> number = HexNumber(text);
  // Eight hexadecimal digits fill 32 bits, so a longer text is refused even when its leading
  // digits are zeros.
  if (text.empty() || text.size() > 8) {
    KV_FUZZ_CHECK(!number);
  } else {
    bool allHex = true;
    for (char c : text) allHex = allHex && IsDigitOf(c, 16);
    KV_FUZZ_CHECK(number.has_value() == allHex);
    // stoul would skip blanks and accept a sign or "0x", so it serves as a reference only once the
    // line above has shown that the text is all digits.
    if (number) KV_FUZZ_CHECK(*number == std::stoul(std::string(text), nullptr, 16));
  }
}

void CheckTexts(std::string_view text) {
  const std::string trimmed = TrimControls(text);
  // The first match is the right one: the bytes trimmed from the front are at most 32, while a
  // trimmed text starts above 32. An empty result matches at 0, so the loop then requires every
  // byte to be a control or a blank.
  const size_t start = text.find(trimmed);
  KV_FUZZ_CHECK(start != std::string_view::npos);
  for (size_t i = 0; i < text.size(); ++i) {
    const bool inside = i >= start && i < start + trimmed.size();
    if (!inside) KV_FUZZ_CHECK(static_cast<unsigned char>(text[i]) <= 32);
  }
  if (!trimmed.empty()) {
    KV_FUZZ_CHECK(static_cast<unsigned char>(trimmed.front()) > 32);
    KV_FUZZ_CHECK(static_cast<unsigned char>(trimmed.back()) > 32);
  }

  const std::string upper = UpperAscii(text);
  KV_FUZZ_CHECK(upper.size() == text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    KV_FUZZ_CHECK(upper[i] == (c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c));
  }

  WideText wide;
  ByteStrToWide(std::string(text), wide);
  std::string bytes;
  WideToByteStr(wide, bytes);
  // The byte conversion has to be lossless for all 256 byte values, unlike the code page
  // conversion below, which is compared for ASCII alone.
  KV_FUZZ_CHECK(bytes == text);

  // The code page conversions carry ASCII unchanged and never fail.
  const std::string ansi = WideToAnsi(AnsiToWide(std::string(text)));
  bool ascii = true;
  for (char c : text) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
  if (ascii) KV_FUZZ_CHECK(ansi == text);
  // The result is dropped because characters outside the code page have no fixed answer here. The
  // call just has to return.
  WideToAnsi(WideFromUtf8(text));

  uint32_t sum = 0;
  // Bytes from 0x80 up must add to the sum, not subtract as signed chars would. The low eight bits
  // are compared as two digits: "A1" sums 0x41 and 0x31 to "72".
  for (char c : text) sum += static_cast<unsigned char>(c);
  KV_FUZZ_CHECK(SumCheck(text) == ValueToHex(static_cast<int32_t>(sum & 0xFF), 2));

  char* host = AllocHostText(std::string(text));
  KV_FUZZ_CHECK((host == nullptr) == text.empty());
  // The host text ends at its first zero byte, so "a\0b" is compared as "a". Without a zero, find
  // gives npos and the whole text counts.
  if (host) KV_FUZZ_CHECK(std::string_view(host) == text.substr(0, text.find('\0')));
  // The caller owns the allocated text and releases it with free, which accepts the null of an
  // empty text.
  std::free(host);
}

void CheckCounted(std::string_view text) {
  struct Guarded {
    char before[8];
    TCountedText<10> field;
    char after[8];
  } cell;
  // The guards on both sides of the ten-byte field get a known pattern, so a write that runs over
  // either end shows up. A longer text has to be cut to its first 10 bytes.
  std::memset(&cell, 0x5A, sizeof cell);
  WriteCounted(cell.field, text);
  KV_FUZZ_CHECK(ReadCounted(cell.field) == text.substr(0, 10));
  for (char c : cell.before) KV_FUZZ_CHECK(c == 0x5A);
  for (char c : cell.after) KV_FUZZ_CHECK(c == 0x5A);
}

void CheckTaking(std::string_view text) {
  const auto size = static_cast<int64_t>(text.size());
  constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
  constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
  for (int64_t offset :
       {kMin, int64_t{-3}, int64_t{0}, int64_t{1}, size - 1, size, size + 1, kMax}) {
    for (int64_t count : {kMin, int64_t{-1}, int64_t{0}, int64_t{2}, int64_t{4}, kMax}) {
      const std::string_view taken = TakeBytes(text, offset, count);
      // A negative offset counts as 0 and does not shorten the count: offset -3 with count 2 takes
      // "ab" from "abc".
      const int64_t from = std::max<int64_t>(offset, 0);
      if (count <= 0 || from >= size) {
        KV_FUZZ_CHECK(taken.empty());
        continue;
      }
      // Comparing the count with what is left avoids the sum from + count, which would overflow
      // for the largest count.
      KV_FUZZ_CHECK(taken == text.substr(static_cast<size_t>(from),
                                         static_cast<size_t>(std::min(count, size - from))));
    }
  }
  const std::optional<int32_t> value = StrictInteger(text);
  for (int32_t digits : {-2, 0, 1, 2, 3, 4, 8, 9}) {
    const std::string hex = ValueToHex(value.value_or(0), digits);
    // Digits come in whole bytes, four at most: 3 gives two digits, 9 gives eight, and 1 or a
    // negative number gives none.
    const size_t bytes = static_cast<size_t>(std::clamp(digits / 2, 0, 4));
    KV_FUZZ_CHECK(hex.size() == 2 * bytes);
    if (bytes == 0) continue;
    // The mask is built in 64 bits because four bytes need a shift by 32, which a 32-bit type does
    // not allow. For -1 and 4 digits the expected value is 0xFFFF.
    const uint64_t mask = (uint64_t{1} << (8 * bytes)) - 1;
    KV_FUZZ_CHECK(std::stoull(hex, nullptr, 16) ==
                  (static_cast<uint32_t>(value.value_or(0)) & mask));
  }
}

// Nearest integer, halves to the even one; every refusal is the library's own failure.
std::optional<int32_t> Rounded(const Variant& value) {
  try {
    const int32_t rounded = RoundedInt32Of(value);
    const double number = VariantToDouble(value);
    const double off = std::fabs(rounded - number);
    // 2.5 has to give 2 and 3.5 has to give 4. A NaN that was rounded without a refusal fails here
    // too, since both comparisons are false for it.
    KV_FUZZ_CHECK(off < 0.5 || (off == 0.5 && rounded % 2 == 0));
    return rounded;
  } catch (const Error&) {
    return std::nullopt;
  }
}

// Moves `at` past the digits and returns how many there were, so that callers can tell an empty
// run from a filled one.
size_t Digits(std::string_view text, size_t& at) {
  const size_t start = at;
  while (at < text.size() && text[at] >= '0' && text[at] <= '9') ++at;
  return at - start;
}

// Sign, digits with an optional point and fraction, an optional exponent.
bool IsPlainDecimal(std::string_view text) {
  size_t at = 0;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
  size_t digits = Digits(text, at);
  // The point is stepped over before Digits reads on. Both sides share one count, so "5." and ".5"
  // pass and "." does not.
  if (at < text.size() && text[at] == '.') digits += Digits(text, ++at);
  if (digits == 0) return false;
  if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
    ++at;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
    if (Digits(text, at) == 0) return false;
  }
  return at == text.size();
}

// OutOfRange stands apart because CheckDecimalText then accepts either a refusal or any number.
enum class Decimal { None, OutOfRange, Number };

// What the decimal text of a string variant reads as, by strtod.
Decimal ReferenceDecimal(std::string_view text, double& number) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return Decimal::None;
  const std::string trimmed(text.substr(first, text.find_last_not_of(' ') - first + 1));
  // The grammar is tested before strtod, which would also take "inf", "nan", "0x10" or just the
  // "1" of "1abc".
  if (!IsPlainDecimal(trimmed)) return Decimal::None;
  // strtod leaves errno alone on success, so an old ERANGE would otherwise be taken for this
  // text's.
  errno = 0;
  number = std::strtod(trimmed.c_str(), nullptr);
  return errno == ERANGE ? Decimal::OutOfRange : Decimal::Number;
}

void CheckDecimalText(std::string_view text) {
  OwnedVariant value;
  // The whole text becomes one string value, line feeds included, because SetVariantFromLine does
  // not split lines.
  SetVariantFromLine(value, "bstr " + std::string(text));
  double expected = 0;
  const Decimal reference = ReferenceDecimal(text, expected);
  try {
    const double number = VariantToDouble(value.Value());
    KV_FUZZ_CHECK(reference != Decimal::None);
    if (reference == Decimal::Number) KV_FUZZ_CHECK(number == expected);
  } catch (const Error&) {
    // A refusal is right for a text that is no decimal or lies out of range, such as "1e999", but
    // not for one that strtod reads cleanly.
    KV_FUZZ_CHECK(reference != Decimal::Number);
  }
}

// A write of `value` to each written item carries the rounded value, or is refused when the
// value does not convert or lies outside the item's data field.
void CheckWrites(const OwnedVariant& value) {
  const std::optional<int32_t> rounded = Rounded(value.Value());
  const auto sink = LineSink();
  for (int32_t item : {ItemMode, ItemFreSet, ItemPower}) {
    test::FakeTag tag;
    tag.itemIndex = item;
    // Station 1 is the address LineSink gives to entry 0, so the tag belongs to a device in the
    // block.
    tag.deviceAddresses[0] = 1;
    VariantCopyValue(tag.writeValue.Get(), &value.Value());
    test::FakeCommand command(true);
    command.AddTag(&tag);
    const int32_t result = sink->EventInterface()->SetupCommand(&tag, &command, nullptr, nullptr);
    // Each hexadecimal digit holds four bits, so an item with 4 digits takes values up to 65535.
    const int64_t highest = (int64_t{1} << (4 * WriteDigits[item])) - 1;
    const bool fits = rounded && *rounded >= 0 && *rounded <= highest;
    // Checked both ways: a value that fits must be accepted, and one that is negative, too large
    // or not convertible must be refused.
    KV_FUZZ_CHECK((result == 0) == fits);
    if (!fits) continue;
    const std::string frame = command.request(0);
    // The data field starts after the first six characters of the frame and is as wide as the
    // item's digit count.
    KV_FUZZ_CHECK(frame.substr(6, static_cast<size_t>(WriteDigits[item])) ==
                  ValueToHex(*rounded, WriteDigits[item]));
  }
}

}  // namespace
}  // namespace kv::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kv;
  using namespace kv::fuzz;
  FuzzInput input(data, size);
  OwnedVariant value;
  SetVariantFromLine(value, input.Line());
  // Taken after Line, so the text starts behind the first line feed. "r8 2.5\n12" gives the
  // variant 2.5 and the text "12".
  const std::string_view text = input.Rest();
  CheckIntegers(text);
  CheckTexts(text);
  CheckCounted(text);
  CheckTaking(text);
  CheckDecimalText(text);
  CheckWrites(value);
  OwnedVariant copy;
  VariantCopyValue(copy.Get(), &value.Value());
  // The copy must keep the type even when a vt line gave an arbitrary type number.
  KV_FUZZ_CHECK(copy.Value().vt == value.Value().vt);
  return 0;
}
