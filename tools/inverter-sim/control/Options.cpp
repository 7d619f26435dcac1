// The command line: options, their checks and the --help text.
#include "control/Options.h"

#include <algorithm>
#include <stdexcept>

#include "common/Numbers.h"
#include "control/Control.h"
#include "control/Setup.h"
#include "stations/Frame.h"

namespace invsim {
namespace {

constexpr long kMaxBaud = 4000000;
// Used for both the check and its error message, so the two agree.
constexpr long kMaxReceiveTimeoutMs = 60000;

// Shared by --stations, --fault and the "ST:" prefixes. Empty text throws, which is how gaps in a
// list are caught, and a 0x prefix is accepted as ParseInteger allows it. The message spells out
// 0-31, so it has to change together with kMaxStation.
int StationNumber(std::string_view text) {
  const auto number = ParseInteger(text, 0, kMaxStation);
  if (!number) throw std::invalid_argument("bad station '" + std::string(text) + "' (0-31)");
  return static_cast<int>(*number);
}

// "1,2,5-7"
std::vector<int> ParseStations(std::string_view text) {
  // Each pass takes the piece before the next comma. "1,2,5-7" gives 1, 2, 5, 6, 7, in the order
  // written rather than sorted.
  std::vector<int> stations;
  while (true) {
    const size_t comma = text.find(',');
    // With no comma left the count is npos, which makes substr return all that remains.
    const std::string_view range = text.substr(0, comma);
    const size_t dash = range.find('-');
    const int first = StationNumber(range.substr(0, dash));
    // A single number is treated as a range of one, so the loop below serves both forms.
    const int last = dash == std::string_view::npos ? first : StationNumber(range.substr(dash + 1));
    // Without this check a reversed range such as "7-5" would silently add no station.
    if (last < first) throw std::invalid_argument("bad station range '" + std::string(range) + "'");
    for (int n = first; n <= last; ++n) {
      // Overlaps count as duplicates too: "2,1-3" fails when the range reaches 2.
      if (std::find(stations.begin(), stations.end(), n) != stations.end()) {
        throw std::invalid_argument("station " + std::to_string(n) + " given twice");
      }
      stations.push_back(n);
    }
    // A trailing comma does not end the list: "1," goes round once more with empty text, which
    // StationNumber refuses.
    if (comma == std::string_view::npos) return stations;
    text.remove_prefix(comma + 1);
  }
}

// "1:nak=C"
std::pair<int, Fault> ParseStationFault(std::string_view text) {
  // Only the first colon separates; whatever follows it goes to ParseFault as it stands.
  const size_t colon = text.find(':');
  if (colon == std::string_view::npos) {
    throw std::invalid_argument("bad fault '" + std::string(text) +
                                "' (ST:FAULT, e.g. 1:no-reply)");
  }
  return {StationNumber(text.substr(0, colon)), ParseFault(text.substr(colon + 1))};
}

// "1:" before a per-station option's value, or nothing for every station.
std::optional<int> StationPrefix(std::string_view& text) {
  // Cuts the prefix off the caller's own view, so the caller goes on with the rest: "1:79=1"
  // returns 1 and leaves "79=1". Without a colon the view is unchanged and the empty result means
  // every station.
  const size_t colon = text.find(':');
  if (colon == std::string_view::npos) return std::nullopt;
  const int station = StationNumber(text.substr(0, colon));
  text.remove_prefix(colon + 1);
  return station;
}

// "124=0", "1:79=1"
ParamOption ParseParamOption(std::string_view text) {
  ParamOption param;
  // Copied before StationPrefix shortens the view, so that the error can quote the argument as
  // typed.
  const std::string whole(text);
  param.station = StationPrefix(text);
  const size_t equals = text.find('=');
  if (equals == std::string_view::npos) {
    throw std::invalid_argument("bad parameter setting '" + whole +
                                "' ([ST:]N=V, e.g. 124=0 or 1:79=1)");
  }
  param.number = ParseParameterNumber(text.substr(0, equals));
  // Kept as text, and everything after the first equals sign belongs to it. "124=" gives an empty
  // value that is not refused at this point.
  param.value = std::string(text.substr(equals + 1));
  return param;
}

SeriesOption ParseSeriesOption(std::string_view text) {
  SeriesOption option;
  // The prefix has to go first, so that ParseSeries sees just the series name.
  option.station = StationPrefix(text);
  option.series = ParseSeries(text);
  return option;
}

// Compares against the final station list, so it must run after all arguments are read: --stations
// may come after the --fault that needs it.
void CheckFaultStations(const Options& options) {
  for (const auto& [station, fault] : options.faults) {
    if (std::find(options.stations.begin(), options.stations.end(), station) ==
        options.stations.end()) {
      throw std::invalid_argument("fault for station " + std::to_string(station) +
                                  ", which is not simulated");
    }
  }
}

}  // namespace

bool CheckTimes(const Options& options) {
  // An explicit --check-time wins whatever the profile; without one the factory profile turns it
  // on. Because this is worked out from the finished options, the order of the two on the command
  // line does not matter.
  return options.check_time.value_or(options.profile == Profile::kFactory);
}

// Reads the arguments in one pass, then checks the combinations, which by then no longer depend on
// the order given. A repeated --series, --param or --fault adds to its list, while for options
// holding one value the last one counts. Problems found here are thrown as exceptions.
Options ParseOptions(const std::vector<std::string>& args) {
  Options options;
  bool frame_given = false;
  for (size_t i = 0; i < args.size(); ++i) {
    // A copy, since the name may be cut below while args[i] stays whole for the error message.
    std::string name = args[i];
    std::optional<std::string> value;
    // Only names beginning with two dashes are split, at the first equals sign: "--param=124=0"
    // becomes "--param" with the value "124=0". A short form such as "-v=1" stays whole and ends
    // as an unknown option.
    if (const size_t equals = name.find('='); name.rfind("--", 0) == 0 && equals != name.npos) {
      // The value has to be copied out before the resize removes it from name.
      value = name.substr(equals + 1);
      name.resize(equals);
    }
    // Gives the value after the equals sign or else the next argument, moving i past it so that
    // the loop does not read it as an option. Call it once per option, as a second call could
    // consume another argument. The next argument is taken even if it starts with dashes: "--link
    // --echo" makes "--echo" the path.
    auto take = [&]() -> std::string {
      // Tests whether a value was given, not its content, so "--device=" yields an empty string
      // instead of taking the next argument.
      if (value) return *value;
      if (i + 1 >= args.size()) throw std::invalid_argument(name + " needs a value");
      return args[++i];
    };
    // For options that are plain switches: "--pace=1" is refused rather than having its value
    // ignored.
    auto flag = [&]() {
      if (value) throw std::invalid_argument(name + " takes no value");
    };
    if (name == "--device") {
      options.device = take();
    } else if (name == "--baud") {
      // Held in a variable because the error message needs the text again, and take() must not be
      // called twice.
      const std::string text = take();
      const auto baud = ParseInteger(text, 1, kMaxBaud);
      if (!baud) throw std::invalid_argument("bad baud rate '" + text + "'");
      options.baud = static_cast<int>(*baud);
    } else if (name == "--frame") {
      options.format = ParseLineFormat(take());
      // Remembered separately for the --pace check after the loop, which asks whether the option
      // was given, not which format is in force.
      frame_given = true;
    } else if (name == "--pace") {
      flag();
      options.pace = true;
    } else if (name == "--check-time") {
      // The value is optional, so take() is not used and only the form with an equals sign can
      // carry it. In "--check-time off" the second word is read as an argument of its own and
      // refused as unknown.
      if (value && *value != "on" && *value != "off") {
        throw std::invalid_argument("bad value '" + *value + "' for --check-time (on, off)");
      }
      // A bare --check-time means on. Assigning either value also marks the option as given, which
      // CheckTimes relies on.
      options.check_time = !value || *value == "on";
    } else if (name == "--receive-timeout") {
      const std::string text = take();
      // Zero is within the range because it has a meaning of its own: no time-out, as the help
      // text says.
      const auto ms = ParseInteger(text, 0, kMaxReceiveTimeoutMs);
      if (!ms) {
        throw std::invalid_argument("bad receive time-out '" + text + "' (0 to " +
                                    std::to_string(kMaxReceiveTimeoutMs) + " ms)");
      }
      options.receive_timeout_ms = static_cast<int>(*ms);
    } else if (name == "--profile") {
      options.profile = ParseProfile(take());
    } else if (name == "--series") {
      options.series.push_back(ParseSeriesOption(take()));
    } else if (name == "--param") {
      options.params.push_back(ParseParamOption(take()));
    } else if (name == "--stations") {
      // Replaces the whole list, including the default and an earlier --stations, rather than
      // adding to it.
      options.stations = ParseStations(take());
    } else if (name == "--fault") {
      options.faults.push_back(ParseStationFault(take()));
    } else if (name == "--control") {
      options.control = take();
    } else if (name == "--tcp") {
      options.tcp = ParseTcpAddress(take());
    } else if (name == "--echo") {
      flag();
      options.echo = true;
    } else if (name == "--link") {
      options.link = take();
    } else if (name == "--no-stdin") {
      flag();
      // The switch is negative but the field positive, so giving the option clears it.
      options.read_stdin = false;
    } else if (name == "--verbose" || name == "-v") {
      flag();
      options.verbose = true;
    } else if (name == "--help" || name == "-h") {
      flag();
      // Only recorded: the remaining arguments and the checks after the loop still run, so a bad
      // option is reported even next to --help.
      options.help = true;
    } else {
      // No value has been taken on this path, so i still points at the option itself.
      throw std::invalid_argument("unknown option '" + args[i] + "' (try --help)");
    }
  }
  // Speed and frame would otherwise have two sources, the options and the stations' parameters.
  if (options.pace && (options.baud || frame_given)) {
    throw std::invalid_argument(
        "--pace takes speed and frame from the parameters: drop --baud "
        "and --frame, or --pace");
  }
  if (options.tcp && options.device) {
    throw std::invalid_argument("--tcp and --device: the line is one or the other");
  }
  // The link points at a device path, and a TCP line offers an address instead.
  if (options.tcp && options.link) {
    throw std::invalid_argument("--link needs a device to point at; --tcp has none");
  }
  // Comes before the settings are built, so a fault for an absent station is reported ahead of a
  // bad parameter.
  CheckFaultStations(options);
  StationSettings(options);  // every station's settings, checked now
  // The result is dropped as well: the call is made so that settings it refuses end the start-up
  // here, with the other option errors.
  LinePacing(options);
  return options;
}

// Joins the option text to Control::HelpText(), so the control commands are described in one place
// and read the same here and in the "help" command. The defaults and limits in the text are typed
// in by hand, so a change to a range or a default in the code needs the matching change here.
std::string UsageText() {
  // The text is wrapped in a std::string because two plain character pointers cannot be joined
  // with a plus sign.
  return std::string(
             "Usage: inverter-sim [options]\n"
             "Simulates Mitsubishi A500/E500/F500 inverters (stations 0-31) answering the\n"
             "computer-link protocol on one serial line. The first line written to standard\n"
             "output is the path of the line's device (the pseudo-terminal's slave, or the\n"
             "--device path), or tcp://HOST:PORT with --tcp; the driver side opens it.\n"
             "Requests for stations not simulated, and frames without a readable station, get\n"
             "no reply. End the program with quit, SIGINT or SIGTERM; the end of standard\n"
             "input does not end it. Exit status: 0 after quit or a signal, 1 when the line, a\n"
             "socket or the link cannot be had or the line closes, 2 for a bad option.\n"
             "\n"
             "Examples:\n"
             "  inverter-sim                                  stations 1 and 2 as the driver "
             "needs\n"
             "  inverter-sim --param 124=0 --frame 8N2        replies without CR\n"
             "  inverter-sim --profile factory --series E500  factory-set E500 inverters,\n"
             "                                                silent until Pr.122 is set\n"
             "  inverter-sim --param 2:123=20 --pace -v       station 2 waits 20 ms itself\n"
             "  inverter-sim --tcp 127.0.0.1:4001 --echo      a device server's port, echoing\n"
             "\n"
             "Options:\n"
             "  --device PATH     use this serial device instead of a pseudo-terminal\n"
             "  --tcp HOST:PORT   serve the line on TCP at this IPv4 address instead (port 0:\n"
             "                    any free one; the first line names it, tcp://HOST:PORT);\n"
             "                    one client at a time, a new one taking the line over\n"
             "  --echo            hand back every byte of a request as it comes, before the\n"
             "                    reply, as a 2-wire RS-485 adapter without echo suppression\n"
             "  --baud N          pace every byte as on a line of N baud (without it bytes go\n"
             "                    unpaced; a --device gets this speed, or 19200)\n"
             "  --frame DPS       character frame: data bits 5-8, parity N/E/O, stop bits 1-2\n"
             "                    (default 8E2; a byte is 1 start + data + parity + stop bits)\n"
             "  --pace            pace (and set a --device) as the stations' Pr.118-120 say\n"
             "                    (all alike; instead of --baud and --frame)\n"
             "  --check-time[=on|off]\n"
             "                    replies also wait the inverters' data check time: 12 ms,\n"
             "                    30 ms for 6E, EE and parameters (on in the factory profile)\n"
             "  --receive-timeout MS\n"
             "                    answer a request left incomplete for MS ms with NAK 3\n"
             "                    (default 100; 0: wait for the next ENQ)\n"
             "  --stations LIST   simulated stations, e.g. 1,2,5-7 (default 1,2)\n"
             "  --profile NAME    start-up settings: driver (default) or factory\n"
             "  --series [ST:]S   inverter series A500 (default), E500 or F500\n"
             "  --param [ST:]N=V  set parameter N to V, of station ST or of all; may be repeated\n"
             "  --fault ST:FAULT  make station ST misbehave; may be repeated\n"
             "  --control PATH    also take control commands on a Unix socket at PATH\n"
             "  --no-stdin        take no control commands on standard input\n"
             "  --link PATH       make PATH a symbolic link to the line's device, held through\n"
             "                    PATH.lock; refused while another running simulator holds it\n"
             "  -v, --verbose     log every frame on standard error\n"
             "  -h, --help        this text\n"
             "\n"
             "Parameters (factory setting; driver profile where it differs):\n"
             "  79   operation mode selection: 0 PU/external switchable, 1 PU only, 2 external\n"
             "       only, 3/4 external/PU combined, 5 programmed (A500), 6 switch-over, 7 PU\n"
             "       interlock, 8 X16 signal (0)\n"
             "  340  link start-up mode, with Pr.79 = 0: 0 as Pr.79, 1 computer link at\n"
             "       power-on; A500/F500 also 2, E500 also 10 (0; driver 1)\n"
             "  117  station number 0-31 (the --stations number)\n"
             "  118  speed 48, 96, 192 x 100 bit/s (192)\n"
             "  119  0: 8 bits 1 stop, 1: 8 bits 2 stops, 10: 7 bits 1 stop, 11: 7 bits 2 (1)\n"
             "  120  parity 0 none, 1 odd, 2 even (2)\n"
             "  121  retries 0-10: more sum or length errors in a row answer NAK 0 and trip\n"
             "       with E.PUE (alarm B1); 9999: never trip (1; driver 9999)\n"
             "  122  communication check 0.1-999.8 s: trip with E.PUE when no good request came\n"
             "       for that long (from the first one); 0 no communication; 9999 no check\n"
             "       (0; driver 9999)\n"
             "  123  waiting time 0-150 ms; 9999: requests carry the waiting digit (9999)\n"
             "  124  reply end 0 none, 1 CR, 2 CR LF (1)\n"
             "Changes take effect at once. The factory profile starts every station silent\n"
             "(Pr.122 = 0: set it first, e.g. param 1 122 9999 or --param 122=9999) and in\n"
             "external operation: a client first writes FB 0000 (or sets Pr.340 = 1).\n"
             "\n"
             "FAULT is KIND[=ARG][*TIMES] (TIMES: only the next TIMES requests):\n"
             "  no-reply          stay silent\n"
             "  bad-sum           send a wrong sum check (data replies; ACK and NAK have none)\n"
             "  nak=X             refuse: answer NAK with error code X (0-9, A-F) and carry\n"
             "                    out none of the request\n"
             "  short[=N]         cut the reply to N bytes (default half); its end never goes\n"
             "  garbage[=N]       send N bytes of noise before the reply (default 4)\n"
             "  trail[=N]         send N bytes of noise after the reply (default 4)\n"
             "  delay=MS          answer MS milliseconds later than the waiting time asks\n"
             "A station keeps one fault of each kind; they combine.\n"
             "\n"
             "Requests: ENQ, station, instruction code, the waiting digit (only with Pr.123 =\n"
             "9999), data (none for reads, 2 digits for FA and FF, 4 for other writes), sum\n"
             "check; a request ends at that length, and a CR or CR LF after it is ignored;\n"
             "one left incomplete for the receive time-out gets NAK 3. A reply goes after the\n"
             "waiting time (Pr.123 or the digit) and, with --check-time, the data check time.\n"
             "Instructions: read 7B mode, 6F output frequency (0.01 Hz), 70 output current\n"
             "(0.01 A), 71 output voltage (0.1 V), 6D/6E set frequency, 74 alarm history\n"
             "(previous alarm in the high byte, latest in the low byte), 7A status monitor (2\n"
             "digits: b0 RUN, b1 forward, b2 reverse, b3 up to frequency, b4 overload, b5\n"
             "power failure, b6 frequency detection, b7 alarm); write FB mode (0000 computer\n"
             "link, 0001 external, 0002 PU), ED/EE set frequency (0-40000), FA run command (00\n"
             "stop, 02 forward, 04 reverse), FD 9696 inverter reset (no reply).\n"
             "Parameters: read 00-63, write 80-E3 (4 digits) Pr.0-99, or Pr.100-199 after\n"
             "FF 01 (the link parameter expansion setting, 00 or 01, read with 7F; 00 again\n"
             "after a reset). Pr.79 and Pr.117-124 take the values above (Pr.122 in 0.1 s,\n"
             "9999 as 270F) and act on the line once their reply is out; the others, not\n"
             "simulated, keep what was written (0000 before). Writes need computer-link\n"
             "mode (else A); Pr.79 not while the motor runs (A).\n"
             "NAK codes: 0 retries exceeded, 2 sum check, 3 protocol (ended early by a CR or\n"
             "the receive time-out), 7 character (not 0-9, A-F), A mode, B instruction code\n"
             "(also when a request of an unknown code ends early), C data range.\n"
             "Operation modes: FB is refused (A) while the motor runs (except Pr.79 = 6) or\n"
             "when Pr.79 does not allow the mode; ED/EE and FA are refused (A) outside\n"
             "computer-link mode. In the driver profile each station starts in computer-link\n"
             "mode, stopped, at 0 Hz, so FB, EE and FA are all accepted.\n"
             "The output ramps at 5 s per 60 Hz; current and voltage follow it. An alarm cuts\n"
             "the output and drops the run command. A reset (FD 9696, or reset ST) acts as a\n"
             "power-on reset: output off, run command cleared, the power-on operation mode;\n"
             "the alarm history stays.\n"
             "\n"
             "Control commands, one per line on standard input or the --control socket:\n") +
         Control::HelpText();
}

}  // namespace invsim
