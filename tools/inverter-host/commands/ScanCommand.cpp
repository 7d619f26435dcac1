// inverter-host scan: which stations answer on a line, tried one at a time through the driver,
// and a configuration file of those found.
#include <cstdio>
#include <map>

#include "cli/Arguments.h"
#include "cli/Commands.h"
#include "config/LineOptions.h"
#include "session/StationProbe.h"
#include "tools/common/TerminalText.h"
#include "values/Failure.h"
#include "values/NumberText.h"

namespace kvhost {
namespace {

// Tries a range of station numbers on one line, at one or several line settings, and turns the
// answers into a configuration. Scan reads the station range and the settings before it makes the
// probe, so a bad option ends the command before a station is tried. It then tries each station at
// each setting and keeps the answers by setting index. Standard output gets nothing but the
// configuration, so that it can be redirected to a file; results and the closing failure go to
// standard error.
constexpr int kMostStation = 31;

// The speeds and parities the inverters allow, for --every-setting.
constexpr int32_t kInverterBauds[] = {4800, 9600, 19200};
constexpr char kParities[] = {'E', 'N', 'O'};

// A letter other than N and O comes out as even. The words have to stay those GivenSetting accepts
// for --parity, since ConfigText writes them into the file.
const char* ParityName(char parity) {
  return parity == 'N' ? "none" : parity == 'O' ? "odd" : "even";
}

// "0-31", "5", "5-17": the stations tried.
std::pair<int, int> Stations(const Arguments& arguments) {
  const std::string text = arguments.Value("--stations", "0-31");
  // Without a dash, substr(0, npos) takes the whole text, so "5" serves as both ends and gives {5,
  // 5}.
  const size_t dash = text.find('-');
  const std::string first = text.substr(0, dash);
  const std::string last = dash == std::string::npos ? first : text.substr(dash + 1);
  const auto low = static_cast<int>(WholeIn(first, 0, kMostStation, "--stations: first"));
  // The first station is the lower bound here, so the range cannot run backwards: for "17-5" the 5
  // lies outside 17 to 31.
  const auto high = static_cast<int>(WholeIn(last, low, kMostStation, "--stations: last"));
  return {low, high};
}

Setting GivenSetting(const Arguments& arguments) {
  ReadLineOptions(arguments);  // refuses what the line does not take, with what it takes
  // The defaults are 19200 8E2; an option that is not given leaves its field as set here.
  Setting setting{19200, 8, 'E', 2};
  if (arguments.Has("--baud"))
    setting.baud = static_cast<int32_t>(WholeIn(arguments.Value("--baud"), 1200, 115200, "--baud"));
  if (arguments.Has("--data-bits"))
    setting.dataBits =
        static_cast<int32_t>(WholeIn(arguments.Value("--data-bits"), 7, 8, "--data-bits"));
  if (arguments.Has("--stop-bits"))
    setting.stopBits =
        static_cast<int32_t>(WholeIn(arguments.Value("--stop-bits"), 1, 2, "--stop-bits"));
  const std::string parity = arguments.Value("--parity", "even");
  if (parity != "none" && parity != "even" && parity != "odd")
    throw UsageError("--parity '" + parity + "': none, even or odd");
  // Setting holds the parity as an upper-case letter, taken from the word's first: 'n' - 'a' + 'A'
  // is 'N'. The check above has left one of three lower-case words, so parity[0] exists and the
  // arithmetic holds.
  setting.parity = static_cast<char>(parity[0] - 'a' + 'A');
  return setting;
}

std::vector<Setting> Settings(const Arguments& arguments) {
  const Setting given = GivenSetting(arguments);
  if (!arguments.Has("--every-setting")) return {given};
  // Three speeds by three parities make nine settings, the speed in the outer loop: 4800 with E,
  // N, O comes first. The given speed and parity are checked but not used here. The order counts,
  // because Scan writes the configuration of the earliest setting that got an answer.
  std::vector<Setting> settings;
  for (const int32_t baud : kInverterBauds)
    for (const char parity : kParities)
      settings.push_back({baud, given.dataBits, parity, given.stopBits});
  return settings;
}

// A configuration file of the line with the stations found, as `run` reads it.
std::string ConfigText(const std::string& port, const Setting& setting,
                       const std::vector<int>& stations) {
  std::string text =
      "# Found by inverter-host scan on " + port + " at " + SettingText(setting) + ".\n";
  text += "# The replies do not tell the inverters' series: set each type (A500, E500 or F500).\n";
  // In TOML a key after a table header belongs to that table, so the top-level tags have to be
  // written before [line].
  text += "tags = [\n";
  for (size_t i = 0; i < stations.size(); ++i) {
    // Entries number the stations found from 1, while names carry the station itself: for stations
    // 3 and 7 the second gets entry 2, and its tag st7.mode has the address MODE2:0. The
    // [[inverter]] loop below has to count in the same order, or tags would point at another
    // station.
    const std::string entry = std::to_string(i + 1);
    const std::string name = "st" + std::to_string(stations[i]);
    text += "  { name = \"" + name + ".mode\", address = \"MODE" + entry + ":0\" },\n";
    text += "  { name = \"" + name + ".freq\", address = \"FRE_OUTPUT" + entry + ":0\" },\n";
    text += "  { name = \"" + name + ".alarm\", address = \"ALM" + entry + ":1\" },\n";
    text += "  { name = \"" + name + ".link\", address = \"DEVICELINK" + entry + ":\" },\n";
  }
  text += "]\n\n[line]\nport = \"" + port + "\"\nbaud = " + std::to_string(setting.baud) +
          "\ndata-bits = " + std::to_string(setting.dataBits) + "\nparity = \"" +
          ParityName(setting.parity) + "\"\nstop-bits = " + std::to_string(setting.stopBits) + "\n";
  for (size_t i = 0; i < stations.size(); ++i)
    text += "\n[[inverter]]\nentry = " + std::to_string(i + 1) +
            "\ntype = \"A500\"\nstation = " + std::to_string(stations[i]) + "\n";
  return text;
}

int Scan(const Arguments& arguments) {
  if (arguments.Operands().size() > 1) throw UsageError("scan takes one PORT");
  const std::string port = arguments.Operands().empty() ? "COM1" : arguments.Operands()[0];
  const auto [low, high] = Stations(arguments);
  const std::vector<Setting> settings = Settings(arguments);
  StationProbe probe(arguments, port);
  std::map<int, std::vector<int>> found;  // by setting index
  for (size_t s = 0; s < settings.size(); ++s) {
    // The lookup creates the list even if no station answers, so the second loop finds one for
    // each setting.
    std::vector<int>& stations = found[static_cast<int>(s)];
    const int total = high - low + 1;
    probe.Progress(settings[s], 0, total, 0);
    // Progress counts stations tried, not station numbers: for 5-17, station 5 is 1 of 13 and
    // station 17 is 13 of 13.
    for (int station = low; station <= high; ++station) {
      if (probe.Try(settings[s], station)) stations.push_back(station);
      probe.Progress(settings[s], station - low + 1, total, stations.size());
    }
    std::string list;
    for (const int station : stations) list += (list.empty() ? "" : ", ") + std::to_string(station);
    // The temporary string behind c_str() lives until the whole call ends, so fprintf may still
    // read it.
    std::fprintf(stderr, "%s at %s: %s\n", kvtools::TerminalText(port).c_str(),
                 SettingText(settings[s]).c_str(),
                 list.empty() ? "no station answered" : ("stations " + list + " answered").c_str());
  }
  // The order tried decides, not the number of answers: one station at the first setting wins over
  // three at the second.
  for (size_t s = 0; s < settings.size(); ++s) {
    const std::vector<int>& stations = found[static_cast<int>(s)];
    if (stations.empty()) continue;
    std::fputs(ConfigText(port, settings[s], stations).c_str(), stdout);
    return 0;
  }
  std::fprintf(stderr, "inverter-host: scan: %s: no station %d to %d answered\n",
               kvtools::TerminalText(port).c_str(), low, high);
  return 1;
}

constexpr Option kOptions[] = {
    {"--stations", "FIRST-LAST", "the stations tried (default 0-31)", false},
    {"--every-setting", nullptr,
     "try every speed and parity the inverters allow (4800, 9600, 19200\n"
     "baud; none, even, odd), with the data and stop bits given",
     false},
    {"--timeout", "MS", "how long each station has to answer (default 100)", false},
};

}  // namespace

// The help repeats what the code sets: stations 0 to 31, COM1 and 19200 8E2 as defaults, and 0 and
// 1 as Scan's results. Change them together.
const Subcommand kScanSubcommand = {
    "scan",
    "[PORT]",
    "find the stations that answer on a line and write a configuration for them",
    "Tries each station from 0 to 31 on PORT (default COM1) through the driver, at the line\n"
    "settings given (default 19200 8E2) or at every setting the inverters allow, with a\n"
    "progress bar on a terminal. Writes a configuration file of the stations that answered\n"
    "(at the first setting where any did) to standard output, for run and read; what was\n"
    "found at each setting goes to standard error.\n",
    OptionTable(kOptions),
    kPollingOptions,
    "  0    a station answered; its configuration is on standard output\n"
    "  1    none answered, or the line could not be opened (named on standard error)\n"
    "  2    a command line the program cannot use\n",
    "  inverter-host scan COM1 --port COM1=/dev/ttyUSB0 > line.toml\n"
    "  inverter-host scan --every-setting --stations 1-8\n",
    Scan,
};

}  // namespace kvhost
