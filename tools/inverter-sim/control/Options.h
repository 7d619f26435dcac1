// The command line: options, their checks and the --help text.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "line/LineFormat.h"
#include "line/TcpEnd.h"
#include "stations/Faults.h"
#include "stations/Settings.h"

namespace invsim {

// --series [ST:]NAME: for every station, or for station ST.
struct SeriesOption {
  std::optional<int> station;
  Series series = Series::kA500;
};

// --param [ST:]N=V.
struct ParamOption {
  std::optional<int> station;
  int number = 0;
  std::string value;
};

// What the command line asks for.
struct Options {
  std::optional<std::string> device;  // serial device; a pseudo-terminal when absent
  std::optional<TcpAddress> tcp;      // serve the line on TCP instead
  std::optional<int> baud;            // paces the bytes (and sets the device's speed)
  LineFormat format;                  // character frame for pacing and the device
  std::vector<int> stations{1, 2};
  std::vector<std::pair<int, Fault>> faults;
  Profile profile = Profile::kDriver;
  std::vector<SeriesOption> series;
  std::vector<ParamOption> params;
  bool pace = false;                   // pace as the stations' Pr.118 to Pr.120 say
  std::optional<bool> check_time;      // data check times; by default as the profile says
  int receive_timeout_ms = 100;        // an incomplete request is answered after this; 0 never
  std::optional<std::string> control;  // Unix socket for control commands
  std::optional<std::string> link;     // symbolic link to the line's device
  bool echo = false;  // hand back every request's bytes as they come, before any reply
  bool read_stdin = true;
  bool verbose = false;
  bool help = false;
};

// Whether replies wait the data check times: as given, else on in the factory profile.
bool CheckTimes(const Options& options);

// Reads argv[1..]; throws std::invalid_argument with a message for the user.
Options ParseOptions(const std::vector<std::string>& args);

// The text of --help.
std::string UsageText();

}  // namespace invsim
