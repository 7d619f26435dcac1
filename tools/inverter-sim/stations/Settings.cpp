// The communication parameters of a station: ranges per series, text and link forms.
#include "stations/Settings.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <stdexcept>

#include "common/Numbers.h"

namespace invsim {
namespace {

// Ties each simulated parameter number to a Settings member through the table kParameters, and
// converts values between the stored integer, the operator's text and the data the link carries.
// Text passes through ParseValue while link data is taken nearly as it comes, but both are then
// checked against Allowed for the series in the Settings before the member is written, so a
// refused value changes nothing. Error texts and descriptions are built from the same table and
// ranges. No state is kept here: callers pass in the Settings to read or change. A new parameter
// needs a row in kParameters and a case in both Allowed and Meaning.
struct Range {
  int low;
  int high;
};

// One row per parameter. `field` is a pointer to member, so the same row reads and writes the
// value in whichever Settings object it is applied to.
struct Parameter {
  int number;
  int Settings::*field;
  int scale;  // stored units per shown unit: Pr.122 keeps 0.1 s
  const char* name;
};

// The rows also define which numbers count as simulated, and their order is the order
// ParameterNumbers reports.
constexpr Parameter kParameters[] = {
    {79, &Settings::operation_mode, 1, "operation mode selection"},
    {117, &Settings::station, 1, "station number"},
    {118, &Settings::speed, 1, "communication speed (x 100 bit/s)"},
    {119, &Settings::stop_and_length, 1, "stop bits and data length"},
    {120, &Settings::parity, 1, "parity"},
    {121, &Settings::retries, 1, "number of retries"},
    {122, &Settings::check_interval, 10, "communication check interval (s)"},
    {123, &Settings::waiting_time, 1, "waiting time (ms)"},
    {124, &Settings::line_end, 1, "CR/LF selection"},
    {340, &Settings::link_startup, 1, "link start-up mode"},
};

// Throws for a number without a row, so code handling numbers from the link asks IsSimulated
// first. The reference points into the constant table and stays valid.
const Parameter& Find(int number) {
  for (const Parameter& parameter : kParameters) {
    if (parameter.number == number) return parameter;
  }
  throw std::invalid_argument("Pr." + std::to_string(number) + " is not simulated");
}

// Bounds are inclusive and in stored units, so callers must scale a value before comparing it. The
// series matters for Pr.79 and Pr.340 alone.
std::vector<Range> Allowed(int number, Series series) {
  switch (number) {
    case 79:
      if (series == Series::kA500) return {{0, 8}};
      return {{0, 4}, {6, 8}};  // no programmed operation
    case 117:
      return {{0, 31}};
    case 118:
      return {{48, 48}, {96, 96}, {192, 192}};
    case 119:
      return {{0, 1}, {10, 11}};
    case 120:
    case 124:
      return {{0, 2}};
    case 121:
      return {{0, 10}, {kNotSet, kNotSet}};
    case 122:
      // In tenths of a second, so 9998 stands for 999.8 s. kNoCheck is 99990 and lies outside that
      // range, hence its own entry.
      return {{0, 9998}, {kNoCheck, kNoCheck}};
    case 123:
      return {{0, 150}, {kNotSet, kNotSet}};
    case 340:
      if (series == Series::kE500) return {{0, 1}, {10, 10}};
      return {{0, 2}};
  }
  // No ranges means that no value is accepted: a row added to kParameters without a case above
  // could be read but not set.
  return {};
}

// Turns a stored value back into operator text: with scale 10, 125 gives "12.5" and 120 gives
// "12". The remainder is appended as it is, which works because a scale of 10 leaves a single
// digit.
std::string Shown(int value, int scale) {
  if (scale == 10 && value == kNoCheck) return std::to_string(kNotSet);
  std::string text = std::to_string(value / scale);
  if (value % scale != 0) text += '.' + std::to_string(value % scale);
  return text;
}

// Lists the ranges for error messages in shown units: "48, 96, 192" for Pr.118, "0-1, 10-11" for
// Pr.119 and "0 to 999.8, 9999" for Pr.122.
std::string AllowedText(int number, Series series) {
  std::string text;
  for (const Range& range : Allowed(number, series)) {
    const int scale = Find(number).scale;
    if (!text.empty()) text += ", ";
    text += Shown(range.low, scale);
    if (range.high != range.low) text += (scale == 10 ? " to " : "-") + Shown(range.high, scale);
  }
  return text;
}

// "12.5" in 0.1 units as 125; plain integers for the other parameters.
std::optional<long> ParseValue(std::string_view text, int scale) {
  if (scale == 10 && text == "9999") return kNoCheck;
  const size_t point = text.find('.');
  if (scale == 1 || point == std::string_view::npos) {
    // The limit of 99999 just keeps the scaled product small; whether the value is permitted is
    // decided later against Allowed.
    const auto whole = ParseInteger(text, 0, 99999);
    return whole ? std::optional<long>(*whole * scale) : std::nullopt;
  }
  // "12.5" splits into 12 and "5" and gives 12 * 10 + 5 = 125. Exactly one digit must follow the
  // point, so "12." and "12.50" are refused rather than rounded.
  const auto whole = ParseInteger(text.substr(0, point), 0, 9999);
  const std::string_view tenth = text.substr(point + 1);
  if (!whole || tenth.size() != 1 || !std::isdigit(static_cast<unsigned char>(tenth[0]))) {
    return std::nullopt;
  }
  return *whole * 10 + (tenth[0] - '0');
}

const char* ModeMeaning(int value) {
  switch (value) {
    case 0:
      return "PU or external, switchable";
    case 1:
      return "PU operation only";
    case 2:
      return "external operation only";
    case 3:
      return "external/PU combined: frequency from the panel, start from the terminals";
    case 4:
      return "external/PU combined: frequency from the terminals, start from the panel";
    case 5:
      return "programmed operation";
    case 6:
      return "switch-over: the mode may change while running";
    case 7:
      return "external, PU operation interlocked";
    default:
      return "external or other modes, switched by the X16 signal";
  }
}

// Explains the stored value, not the shown one, so Pr.122 is compared with kNoCheck and not with
// 9999.
std::string Meaning(const Settings& settings, int number) {
  const int value = settings.*Find(number).field;
  switch (number) {
    case 79:
      return ModeMeaning(value);
    case 117:
      return "station " + std::to_string(value);
    case 118:
      return std::to_string(value * 100) + " bit/s";
    case 119: {
      // Goes through CharacterFrame so that the description cannot differ from the format the
      // settings select.
      const LineFormat frame = CharacterFrame(settings);
      return std::to_string(frame.data_bits) + " data bits, " + std::to_string(frame.stop_bits) +
             (frame.stop_bits == 2 ? " stop bits" : " stop bit");
    }
    case 120:
      return value == 0 ? "no parity" : value == 1 ? "odd parity" : "even parity";
    case 121:
      if (value == kNotSet) return "errors never trip";
      return std::to_string(value) + (value == 1 ? " retry" : " retries");
    case 122:
      if (value == kNoCheck) return "no check";
      if (value == kNoCommunication) return "no communication";
      return "trips after " + Shown(value, 10) + " s without a request";
    case 123:
      return value == kNotSet ? "waiting digit in each request" : Shown(value, 1) + " ms";
    case 124:
      return value == 0 ? "no CR, no LF" : value == 1 ? "CR" : "CR LF";
    case 340:
      if (value == 0) return "operation mode as Pr.79";
      if (value == 10) return "computer link at power-on, with Pr.79 = 0; the panel may switch";
      return "computer link at power-on, with Pr.79 = 0";
  }
  return "";
}

// The casts to unsigned char matter: std::toupper is undefined for negative values, which a plain
// char may hold.
std::string Upper(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return upper;
}

}  // namespace

// The member defaults in Settings are the driver profile; the factory profile overrides three of
// them. Changing a default there therefore changes the driver profile, and the factory one too
// unless it is overridden here.
Settings ProfileSettings(Profile profile, Series series, int station) {
  Settings settings;
  settings.series = series;
  settings.station = station;
  if (profile == Profile::kFactory) {
    settings.link_startup = 0;
    settings.retries = 1;
    settings.check_interval = kNoCommunication;
  }
  return settings;
}

// Compares with SeriesName so that the spellings are kept in one place. A new series must be added
// to this loop as well, or its name is refused.
Series ParseSeries(std::string_view text) {
  const std::string name = Upper(text);
  for (Series series : {Series::kA500, Series::kE500, Series::kF500}) {
    if (name == SeriesName(series)) return series;
  }
  throw std::invalid_argument("unknown series '" + std::string(text) + "' (A500, E500, F500)");
}

const char* SeriesName(Series series) {
  switch (series) {
    case Series::kE500:
      return "E500";
    case Series::kF500:
      return "F500";
    case Series::kA500:
      break;
  }
  return "A500";
}

// Unlike the series, the profile name must match in lower case.
Profile ParseProfile(std::string_view text) {
  if (text == "driver") return Profile::kDriver;
  if (text == "factory") return Profile::kFactory;
  throw std::invalid_argument("unknown profile '" + std::string(text) + "' (driver, factory)");
}

std::vector<int> ParameterNumbers() {
  std::vector<int> numbers;
  for (const Parameter& parameter : kParameters) numbers.push_back(parameter.number);
  return numbers;
}

// Accepts "79", "Pr.79" and "pr.79". Taking the first 3 characters is fine for shorter text, since
// substr stops at its end.
int ParseParameterNumber(std::string_view text) {
  std::string_view digits = text;
  if (Upper(digits.substr(0, 3)) == "PR.") digits.remove_prefix(3);
  const auto number = ParseInteger(digits, 0, 9999);
  std::string known;
  for (int n : ParameterNumbers()) known += (known.empty() ? "" : ", ") + std::to_string(n);
  if (!number || std::none_of(std::begin(kParameters), std::end(kParameters),
                              [&](const Parameter& p) { return p.number == *number; })) {
    throw std::invalid_argument("unknown parameter '" + std::string(text) + "' (" + known + ")");
  }
  return static_cast<int>(*number);
}

std::string ParameterText(const Settings& settings, int number) {
  const Parameter& parameter = Find(number);
  return Shown(settings.*parameter.field, parameter.scale);
}

std::string DescribeParameter(const Settings& settings, int number) {
  return "Pr." + std::to_string(number) + " = " + ParameterText(settings, number) + " (" +
         Meaning(settings, number) + ")";
}

// The text is scaled first and checked second: "0.5" for Pr.122 becomes 5, which lies within 0 to
// 9998. The throw comes before the assignment, so the caller's settings survive a bad value.
void SetParameter(Settings& settings, int number, std::string_view text) {
  const Parameter& parameter = Find(number);
  const auto value = ParseValue(text, parameter.scale);
  const std::vector<Range> allowed = Allowed(number, settings.series);
  const bool ok = value && std::any_of(allowed.begin(), allowed.end(), [&](const Range& r) {
                    return *value >= r.low && *value <= r.high;
                  });
  if (!ok) {
    throw std::invalid_argument("bad value '" + std::string(text) + "' for Pr." +
                                std::to_string(number) + " " + parameter.name + " of the " +
                                SeriesName(settings.series) + " (" +
                                AllowedText(number, settings.series) + ")");
  }
  settings.*parameter.field = static_cast<int>(*value);
}

bool IsSimulated(int number) {
  return std::any_of(std::begin(kParameters), std::end(kParameters),
                     [number](const Parameter& p) { return p.number == number; });
}

// kNoCheck is 99990, or 18696 in hexadecimal, which does not fit the 4 digits of a parameter
// reply; it goes out as 9999 instead.
uint32_t ParameterData(const Settings& settings, int number) {
  const int value = settings.*Find(number).field;
  return static_cast<uint32_t>(number == 122 && value == kNoCheck ? kNotSet : value);
}

bool SetParameterData(Settings& settings, int number, uint32_t data) {
  const Parameter& parameter = Find(number);
  // 9999 is free to mean "no check" because the highest real interval is 9998. Without this
  // mapping it would match neither range and be refused.
  const long value = number == 122 && data == kNotSet ? kNoCheck : static_cast<long>(data);
  const std::vector<Range> allowed = Allowed(number, settings.series);
  const bool ok = std::any_of(allowed.begin(), allowed.end(),
                              [&](const Range& r) { return value >= r.low && value <= r.high; });
  if (ok) settings.*parameter.field = static_cast<int>(value);
  return ok;
}

int Baud(const Settings& settings) {
  return settings.speed * 100;
}

// Pr.119 holds two choices: the tens give the data bits and the units the stop bits. So 0 is 8
// data bits with 1 stop bit, 1 is 8 with 2, 10 is 7 with 1, and 11 is 7 with 2.
LineFormat CharacterFrame(const Settings& settings) {
  const int data_bits = settings.stop_and_length >= 10 ? 7 : 8;
  const int stop_bits = settings.stop_and_length % 10 == 1 ? 2 : 1;
  const char parity = settings.parity == 0 ? 'N' : settings.parity == 1 ? 'O' : 'E';
  return LineFormat{data_bits, parity, stop_bits};
}

// The views refer to string literals, so they stay valid after the settings change or are
// destroyed.
std::string_view ReplyEnd(const Settings& settings) {
  switch (settings.line_end) {
    case 0:
      return "";
    case 2:
      return "\r\n";
    default:
      return "\r";
  }
}

}  // namespace invsim
