// The stations' settings and the line's pacing from the command line.
#pragma once

#include <optional>
#include <vector>

#include "control/Options.h"
#include "line/LineFormat.h"
#include "stations/Bus.h"
#include "stations/Settings.h"

namespace invsim {

// The settings of each station of --stations, in that order: the profile's, then the --series
// and --param options in the order given. Throws std::invalid_argument naming the station.
std::vector<Settings> StationSettings(const Options& options);

// Adds the stations, numbered by their Pr.117, and their faults to the bus.
void AddStations(Bus& bus, const Options& options);

// How the line runs: unpaced without a speed.
struct Pacing {
  std::optional<int> baud;
  LineFormat format;
};

// --baud and --frame, or with --pace the speed and frame the stations' Pr.118 to Pr.120
// select. Throws std::invalid_argument when --pace finds stations set differently.
Pacing LinePacing(const Options& options);

}  // namespace invsim
