// The stations' settings and the line's pacing from the command line.
#include "control/Setup.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace invsim {
namespace {

// Turns the command line into one Settings per station and into the line's pacing. StationSettings
// rejects options for stations that are not listed, builds each station through SettingsOf and
// refuses two with the same final number. AddStations and LinePacing, when pacing by the stations,
// both start from its result. An option without a station number applies to every station.
bool Applies(const std::optional<int>& station, int number) {
  return !station || *station == number;
}

Settings SettingsOf(const Options& options, int number) {
  // The last matching option wins: X for every station, then Y for station 2, gives station 1 X
  // and station 2 Y, while the reverse order gives both X.
  Series series = Series::kA500;
  for (const SeriesOption& option : options.series) {
    if (Applies(option.station, number)) series = option.series;
  }
  Settings settings = ProfileSettings(options.profile, series, number);
  for (const ParamOption& param : options.params) {
    if (!Applies(param.station, number)) continue;
    try {
      SetParameter(settings, param.number, param.value);
    } catch (const std::invalid_argument& e) {
      throw std::invalid_argument("station " + std::to_string(number) + ": " + e.what());
    }
  }
  return settings;
}

// Without this check such an option would match no station and be dropped in silence.
void CheckStationsNamed(const Options& options) {
  auto check = [&](const std::optional<int>& station, const char* what) {
    if (station && std::find(options.stations.begin(), options.stations.end(), *station) ==
                       options.stations.end()) {
      throw std::invalid_argument(std::string(what) + " for station " + std::to_string(*station) +
                                  ", which is not simulated");
    }
  };
  for (const SeriesOption& option : options.series) check(option.station, "--series");
  for (const ParamOption& param : options.params) check(param.station, "--param");
}

std::string LineText(const Settings& settings) {
  return std::to_string(Baud(settings)) + " " + FormatLineFormat(CharacterFrame(settings));
}

}  // namespace

std::vector<Settings> StationSettings(const Options& options) {
  CheckStationsNamed(options);
  std::vector<Settings> all;
  for (int number : options.stations) {
    Settings settings = SettingsOf(options, number);
    // The numbers compared are the final ones, so a parameter that renumbers a station can clash
    // with another.
    for (const Settings& other : all) {
      if (other.station == settings.station) {
        throw std::invalid_argument("two stations would be number " +
                                    std::to_string(settings.station) + " (Pr.117)");
      }
    }
    all.push_back(settings);
  }
  return all;
}

void AddStations(Bus& bus, const Options& options) {
  const std::vector<Settings> all = StationSettings(options);
  for (const Settings& settings : all) bus.AddStation(settings.station, {}, settings);
  // Faults name stations as --stations does, not by their final number. With stations 1 and 2, and
  // station 1 renumbered to 5, a fault for 1 finds index 0 and goes to station 5.
  for (const auto& [number, fault] : options.faults) {
    const size_t index =
        static_cast<size_t>(std::find(options.stations.begin(), options.stations.end(), number) -
                            options.stations.begin());
    bus.FindFaults(all.at(index).station)->Add(fault);
  }
}

Pacing LinePacing(const Options& options) {
  if (!options.pace) return Pacing{options.baud, options.format};
  const std::vector<Settings> all = StationSettings(options);
  // Comparing each station with the first is enough to show they all agree. front() needs at least
  // one station.
  for (const Settings& settings : all) {
    if (LineText(settings) != LineText(all.front())) {
      throw std::invalid_argument("--pace: station " + std::to_string(settings.station) +
                                  " is set to " + LineText(settings) + ", station " +
                                  std::to_string(all.front().station) + " to " +
                                  LineText(all.front()));
    }
  }
  return Pacing{Baud(all.front()), CharacterFrame(all.front())};
}

}  // namespace invsim
