// The communication parameters of a station: ranges per series, text and link forms.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "line/LineFormat.h"

namespace invsim {

enum class Series { kA500, kE500, kF500 };

// Start-up state of the stations: what this driver needs, or the inverters' factory settings.
enum class Profile { kDriver, kFactory };

inline constexpr int kNotSet = 9999;                  // "9999" of Pr.121, Pr.123
inline constexpr int kNoCheck = kNotSet * 10;         // Pr.122 "9999", kept in 0.1 s
inline constexpr int kNoCommunication = 0;            // Pr.122 "0"
inline constexpr uint8_t kCommunicationAlarm = 0xB1;  // E.PUE

// The communication parameters of one inverter, in the units its parameters use.
struct Settings {
  Series series = Series::kA500;
  int operation_mode = 0;         // Pr.79 operation mode selection
  int link_startup = 1;           // Pr.340 link start-up mode
  int station = 0;                // Pr.117
  int speed = 192;                // Pr.118, 100 bit/s
  int stop_and_length = 1;        // Pr.119
  int parity = 2;                 // Pr.120
  int retries = kNotSet;          // Pr.121
  int check_interval = kNoCheck;  // Pr.122, 0.1 s
  int waiting_time = kNotSet;     // Pr.123, ms; 9999: the request's waiting digit
  int line_end = 1;               // Pr.124: 0 none, 1 CR, 2 CR LF
};

// The settings a station starts with under a profile.
Settings ProfileSettings(Profile profile, Series series, int station);

// "A500", "E500", "F500" (either case); throws std::invalid_argument.
Series ParseSeries(std::string_view text);
const char* SeriesName(Series series);

// "driver" or "factory"; throws std::invalid_argument.
Profile ParseProfile(std::string_view text);

// The parameter numbers a station knows, in order.
std::vector<int> ParameterNumbers();

// Reads a parameter number; throws std::invalid_argument for one not simulated.
int ParseParameterNumber(std::string_view text);

// The value of parameter `number` as the inverter shows it ("192", "0.5", "9999").
std::string ParameterText(const Settings& settings, int number);

// "Pr.124 = 1 (CR)".
std::string DescribeParameter(const Settings& settings, int number);

// Sets parameter `number` from its text form; throws std::invalid_argument naming the
// parameter, the value and the settings the series allows.
void SetParameter(Settings& settings, int number, std::string_view text);

// Whether parameter `number` is one of those simulated.
bool IsSimulated(int number);

// A simulated parameter as the link carries it: in its setting units, 9999 as 9999.
uint32_t ParameterData(const Settings& settings, int number);

// Sets a simulated parameter from the link's data; false, leaving it, for a value the series
// does not allow.
bool SetParameterData(Settings& settings, int number, uint32_t data);

// Speed and character frame that Pr.118 to Pr.120 select.
int Baud(const Settings& settings);
LineFormat CharacterFrame(const Settings& settings);

// What ends each reply: nothing, CR or CR LF.
std::string_view ReplyEnd(const Settings& settings);

}  // namespace invsim
