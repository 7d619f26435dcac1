// A tag's value, quality, age and write state formatted for people: units, modes and run states.
#include "values/TagFormat.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <optional>

#include "base/IntegerText.h"
#include "values/AlarmNames.h"
#include "values/Failure.h"
#include "values/NumberText.h"
#include "values/Printf.h"
#include "values/TagReasons.h"

namespace kvhost {
namespace {

// Turns a tag's raw numbers into text and typed values back into raw numbers. The address drives
// it: ItemOf takes the item name from its front, SubAddressOf the number behind it, and the item
// selects a scale, a set of names or plain output. FormatValue, PlainValue, UnitOf and RawValue
// share the one table of scales, so showing and writing agree on divisor and unit. Write states
// are worded through FormatValue as well.
struct Scaled {
  const char* item;
  double divisor;
  const char* unit;
  int decimals;
};

// A raw value divided by the divisor gives the unit: 5000 for FRE_SET is 50.00 Hz, 2203 for
// VOL_OUTPUT is 220.3 V.
constexpr Scaled kScaled[] = {
    {"FRE_OUTPUT", 100, "Hz", 2},
    {"FRE_SET", 100, "Hz", 2},
    {"CUR_OUTPUT", 100, "A", 2},
    {"VOL_OUTPUT", 10, "V", 1},
};

// The status byte's bits by their signal names, bit 0 first.
constexpr const char* kStatusBits[] = {"RUN", "FWD", "REV", "SU", "OL", "IPF", "FU", "ABC"};

// Expects the upper-case name ItemOf returns; null means the item has no scale and its value is
// shown as it is.
const Scaled* FindScaled(const std::string& item) {
  for (const Scaled& scaled : kScaled)
    if (item == scaled.item) return &scaled;
  return nullptr;
}

std::string ModeName(long mode) {
  switch (mode) {
    case 0:
      return "computer link";
    case 1:
      return "external";
    case 2:
      return "PU";
    default:
      return "?";
  }
}

std::string RunName(long run) {
  switch (run) {
    case 0:
      return "stop";
    case 2:
      return "forward";
    case 4:
      return "reverse";
    default:
      return "?";
  }
}

bool IsLinkItem(const std::string& item) {
  return item == "COMMLINK" || item == "DEVICELINK" || item == "ENCOMMLINK" ||
         item == "ENDEVICELINK";
}

}  // namespace

// Reads letters and underscores up to the first other character, in upper case: "sts:3" gives
// "STS". An address that starts with a digit gives an empty item, which matches no table row.
std::string ItemOf(const std::string& address) {
  std::string item;
  for (char c : address) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (!((c >= 'A' && c <= 'Z') || c == '_')) break;
    item += c;
  }
  return item;
}

// The number after the first colon or, without a colon, directly after the item; -1 when nothing
// follows or it is not read as a number. ItemOf changes case but not length, so its size is also
// the offset where the number starts.
int SubAddressOf(const std::string& address) {
  const size_t colon = address.find(':');
  size_t start = colon != std::string::npos ? colon + 1 : ItemOf(address).size();
  if (start >= address.size()) return -1;
  kv::IntegerRules rules;
  rules.sign = false;
  rules.dollarHex = false;
  return static_cast<int>(
      kv::ReadInteger(std::string_view(address).substr(start), rules).value_or(-1));
}

// The value is rounded for items that are codes or flags, while scaled and unknown items keep
// their fraction.
std::string FormatValue(const std::string& address, double value) {
  const std::string item = ItemOf(address);
  const long whole = std::lround(value);
  if (const Scaled* scaled = FindScaled(item))
    return Printf("%.*f %s", scaled->decimals, value / scaled->divisor, scaled->unit);
  if (item == "MODE") return std::to_string(whole) + " " + ModeName(whole);
  if (item == "POWER") return std::to_string(whole) + " " + RunName(whole);
  if (item == "STS") {
    const int bit = SubAddressOf(address);
    // The bounds check also catches the -1 of an address without a sub-address, which would
    // otherwise index before the array.
    const char* name = bit >= 0 && bit < 8 ? kStatusBits[bit] : "?";
    return std::string(name) + (whole ? ": on" : ": off");
  }
  if (item == "ALM") return AlarmText(whole);
  if (IsLinkItem(item)) return whole ? "1 up" : "0 down";
  return Printf("%g", value);
}

// As FormatValue but without words: no unit, mode or alarm name. 5000 for FRE_SET gives "50.00",
// and 16 for ALM gives "0x10".
std::string PlainValue(const std::string& address, double value) {
  const std::string item = ItemOf(address);
  if (const Scaled* scaled = FindScaled(item))
    return Printf("%.*f", scaled->decimals, value / scaled->divisor);
  if (item == "ALM") return Printf("0x%02lX", std::lround(value));
  return Printf("%g", value);
}

std::string UnitOf(const std::string& address) {
  const Scaled* scaled = FindScaled(ItemOf(address));
  return scaled ? scaled->unit : "";
}

// Decided by the item alone, so case and sub-address make no difference.
bool IsWriteOnly(const std::string& address) {
  const std::string item = ItemOf(address);
  return item == "FRE_SET" || item == "POWER";
}

std::string FormatQuality(int32_t quality) {
  switch (quality) {
    case KV_QUALITY_GOOD:
      return "good";
    case KV_QUALITY_BAD:
      return "BAD";
    case KV_QUALITY_NOT_READ:
      return "not read";
    case KV_QUALITY_INVALID:
      return "INVALID";
    case KV_QUALITY_OUT_OF_SERVICE:
      return "off";
    default:
      return "?";
  }
}

// Both times are in milliseconds. A stamp of zero or less counts as no time at all, and one later
// than now shows as "0.0 s" instead of a negative age.
std::string FormatAge(int64_t timeStamp, int64_t now) {
  if (timeStamp <= 0) return "-";
  const double seconds = static_cast<double>(std::max<int64_t>(0, now - timeStamp)) / 1000.0;
  return Printf("%.1f s", seconds);
}

// The value is shown in the tag's unit, as a reading would be. Only a done write is worded
// "wrote"; failed, refused and expired ones carry the explained reason, and a tag without a write
// gives an empty text.
std::string FormatWrite(const KvTagRecord& tag) {
  const std::string value = FormatValue(tag.address, tag.writeValue);
  switch (tag.writeState) {
    case KV_WRITE_PENDING:
      return "writing " + value;
    case KV_WRITE_DONE:
      return "wrote " + value;
    case KV_WRITE_FAILED:
      return "FAILED " + value + ": " + ExplainFailure(tag.writeMessage);
    case KV_WRITE_DROPPED:
      return "DROPPED " + value;
    case KV_WRITE_REFUSED:
      return "REFUSED " + value + ": " + ExplainFailure(tag.writeMessage);
    case KV_WRITE_EXPIRED:
      return "EXPIRED " + value + ": " + ExplainFailure(tag.writeMessage);
    case KV_WRITE_NONE:
      return "";
    default:
      // A state this program does not know yet is no acknowledgement.
      return "NOT DONE " + value + " (write state " + std::to_string(tag.writeState) + ")" +
             (tag.writeMessage[0] ? ": " + ExplainFailure(tag.writeMessage) : "");
  }
}

// The reverse of FormatValue's scaling: "50.5" for FRE_SET gives "5050". Text that is not a finite
// number gives an empty string, whereas a number out of range throws.
std::string RawValue(const std::string& address, const std::string& value) {
  const std::optional<double> number = ReadFinite(value);
  if (!number) return {};
  const Scaled* scaled = FindScaled(ItemOf(address));
  const double divisor = scaled ? scaled->divisor : 1;
  // Rounding is needed because the product may fall just short of the whole number: 0.29 * 100 is
  // 28.999999999999996 and must become 29.
  const std::optional<int64_t> raw = RoundedIn(*number * divisor, INT32_MIN, INT32_MAX);
  if (!raw) {
    const std::string unit = scaled ? std::string(" ") + scaled->unit : std::string();
    // The limits are divided back into the unit the person typed: with divisor 100 the upper one
    // reads 21474836.47.
    throw UsageError("value '" + value + "'" + unit + " is not a number from " +
                     Printf("%.15g", INT32_MIN / divisor) + " to " +
                     Printf("%.15g", INT32_MAX / divisor));
  }
  return std::to_string(*raw);
}

// UTC in ISO 8601 form from milliseconds since 1970: 1500 gives "1970-01-01T00:00:01.500Z".
std::string FormatTime(int64_t ms) {
  const std::time_t seconds = static_cast<std::time_t>(ms / 1000);
  std::tm utc{};
  const std::tm* parts = std::gmtime(&seconds);
  // gmtime returns null for a time it cannot represent, and utc then keeps its zeros. Otherwise
  // the result is copied out of the library's shared buffer.
  if (parts) utc = *parts;
  char text[96];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900,
                utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec,
                static_cast<int>(ms % 1000));
  return text;
}

// Wall-clock milliseconds since 1970, the scale FormatTime takes.
int64_t NowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace kvhost
