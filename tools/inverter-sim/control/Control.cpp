// The control language: commands that change the stations, their faults and the record.
#include "control/Control.h"

#include <algorithm>
#include <stdexcept>

#include "common/Hex.h"
#include "common/Numbers.h"

namespace invsim {
namespace {

// The limit comes from a default ModelParams, not from the station being set.
constexpr long kMaxSetFrequency = ModelParams{}.max_frequency;

// The count includes the command word itself, so "alarm ST CODE" expects 3.
void Expect(const std::vector<std::string>& words, size_t count, const char* usage) {
  if (words.size() != count) throw std::invalid_argument(std::string("usage: ") + usage);
}

// Failure is an exception that Execute turns into the "err" answer, for example: bad load '400' (0
// to 300). Callers can therefore cast the result without checking it again.
long Number(const std::string& word, long min, long max, const char* what) {
  const auto value = ParseInteger(word, min, max);
  if (!value) {
    throw std::invalid_argument(std::string("bad ") + what + " '" + word + "' (" +
                                std::to_string(min) + " to " + std::to_string(max) + ")");
  }
  return *value;
}

// Words and digits are matched exactly, so "02" is refused although "2" is accepted.
RunCommand ParseRun(const std::string& word) {
  if (word == "stop" || word == "0") return RunCommand::kStop;
  if (word == "fwd" || word == "2") return RunCommand::kForward;
  if (word == "rev" || word == "4") return RunCommand::kReverse;
  throw std::invalid_argument("bad run command '" + word + "' (stop, fwd, rev)");
}

// The names are ones ParseRun accepts. A value outside the enumeration also ends up as "stop".
const char* RunName(RunCommand run) {
  switch (run) {
    case RunCommand::kForward:
      return "fwd";
    case RunCommand::kReverse:
      return "rev";
    case RunCommand::kStop:
      break;
  }
  return "stop";
}

void AppendLines(std::string_view text, std::vector<std::string>& out) {
  while (!text.empty()) {
    // Without a newline find gives npos, which min turns into the rest of the text.
    const size_t end = std::min(text.find('\n'), text.size());
    out.emplace_back(text.substr(0, end));
    // Limited to the size because removing more than the view holds is undefined. A final newline
    // adds no empty line.
    text.remove_prefix(std::min(end + 1, text.size()));
  }
}

}  // namespace

const char* Control::HelpText() {
  return "  fault ST FAULT       add a fault to station ST (FAULT as for --fault)\n"
         "  clear ST|all         remove the faults of station ST, or of every station\n"
         "  alarm ST CODE        trip station ST with alarm CODE (1-255, e.g. 0x10)\n"
         "  reset ST             power-on reset: output off, run command cleared, power-on\n"
         "                       operation mode, alarm cleared (the alarm history stays)\n"
         "  set ST freq N        set frequency, 0.01 Hz (0-40000)\n"
         "  set ST mode N        operation mode: 0 computer link, 1 external, 2 PU\n"
         "  set ST run R         run command: stop, fwd, rev (or 0, 2, 4)\n"
         "  set ST load P        motor load, percent (0-300; overload from 150)\n"
         "  set ST ipf 0|1       instantaneous power failure signal\n"
         "  param ST [N [V]]     show station ST's parameters, or parameter N; or set N to V\n"
         "                       (e.g. param 1 124 0; a new Pr.117 renumbers the station)\n"
         "  status [ST]          per station: mode, run, set/out frequency, current, voltage,\n"
         "                       status byte, alarm history, load, faults\n"
         "  record FILE|off      write to FILE, from now on, each station's values with the time\n"
         "                       (steady clock, microseconds) whenever it takes a request, and\n"
         "                       now; off stops and closes the file\n"
         "  help                 this text\n"
         "  quit                 end the program\n"
         "Each command answers \"ok\" or \"err <reason>\" on its last line.\n";
}

// Splits the line, runs one handler and closes the answer with its result. Handlers report failure
// only by throwing, so this is the one place where "ok" or "err" is added.
std::vector<std::string> Control::Execute(std::string_view line) {
  const Words words = SplitWords(line);
  // Looking at the first character is sound because SplitWords returns no empty words.
  if (words.empty() || words[0][0] == '#') return {};
  std::vector<std::string> out;
  try {
    const std::string& command = words[0];
    if (command == "fault") {
      Fault(words);
    } else if (command == "clear") {
      Clear(words);
    } else if (command == "alarm") {
      Alarm(words);
    } else if (command == "reset") {
      Reset(words);
    } else if (command == "set") {
      Set(words);
    } else if (command == "param") {
      Param(words, out);
    } else if (command == "status") {
      Status(words, out);
    } else if (command == "record") {
      Record(words);
    } else if (command == "help") {
      AppendLines(HelpText(), out);
    } else if (command == "quit") {
      // Only sets a flag, so "ok" is still answered; the owner has to look at quit_requested() to
      // end the program.
      quit_ = true;
    } else {
      throw std::invalid_argument("unknown command '" + command + "' (try help)");
    }
    out.push_back("ok");
  } catch (const std::exception& e) {
    // Report lines added before the failure stay in the answer, ahead of the "err" line.
    out.push_back(std::string("err ") + e.what());
  }
  return out;
}

void Control::Fault(const Words& words) {
  Expect(words, 3, "fault ST FAULT");
  // StationArg throws for an unknown station, so the faults looked up by this number are followed
  // without a null check.
  const int number = StationArg(words[1]).number();
  bus_.FindFaults(number)->Add(ParseFault(words[2]));
}

void Control::Clear(const Words& words) {
  Expect(words, 2, "clear ST|all");
  if (words[1] == "all") {
    // The numbers come from the bus itself, so each lookup is for a station it holds.
    for (int number : bus_.StationNumbers()) bus_.FindFaults(number)->Clear();
    return;
  }
  bus_.FindFaults(StationArg(words[1]).number())->Clear();
}

void Control::Alarm(const Words& words) {
  Expect(words, 3, "alarm ST CODE");
  Station& station = StationArg(words[1]);
  // The range is checked before the value is narrowed to 8 bits, and a bad code throws before the
  // station is touched.
  station.RaiseAlarm(static_cast<uint8_t>(Number(words[2], 1, 255, "alarm code")),
                     bus_.clock().Now());
}

void Control::Reset(const Words& words) {
  Expect(words, 2, "reset ST");
  StationArg(words[1]).Reset(bus_.clock().Now());
}

void Control::Set(const Words& words) {
  Expect(words, 4, "set ST freq|mode|run|load|ipf VALUE");
  Station& station = StationArg(words[1]);
  const std::string& field = words[2];
  const std::string& value = words[3];
  // Read once, so whichever field is set uses the same time.
  const Micros now = bus_.clock().Now();
  if (field == "freq") {
    station.SetFrequency(static_cast<uint32_t>(Number(value, 0, kMaxSetFrequency, "frequency")),
                         now);
  } else if (field == "mode") {
    station.SetMode(static_cast<OperationMode>(Number(value, 0, 2, "mode")), now);
  } else if (field == "run") {
    station.SetRun(ParseRun(value), now);
  } else if (field == "load") {
    station.SetLoad(static_cast<int>(Number(value, 0, 300, "load")), now);
  } else if (field == "ipf") {
    station.SetPowerFailure(Number(value, 0, 1, "ipf") != 0, now);
  } else {
    throw std::invalid_argument("unknown field '" + field + "' (freq, mode, run, load, ipf)");
  }
}

// The number of words picks the form: 4 sets a parameter, 3 shows one, 2 lists them all under a
// heading with the station's number and series.
void Control::Param(const Words& words, std::vector<std::string>& out) {
  if (words.size() < 2 || words.size() > 4) throw std::invalid_argument("usage: param ST [N [V]]");
  const Station& station = StationArg(words[1]);
  if (words.size() == 4) {
    // The station is not used after this call, since setting Pr.117 gives it a new number.
    bus_.SetParameter(station.number(), ParseParameterNumber(words[2]), words[3]);
    return;
  }
  if (words.size() == 3) {
    out.push_back(DescribeParameter(station.settings(), ParseParameterNumber(words[2])));
    return;
  }
  out.push_back("station " + std::to_string(station.number()) + " " +
                SeriesName(station.settings().series));
  for (int number : ParameterNumbers()) {
    out.push_back(DescribeParameter(station.settings(), number));
  }
}

void Control::Status(const Words& words, std::vector<std::string>& out) {
  if (words.size() > 2) throw std::invalid_argument("usage: status [ST]");
  if (words.size() == 2) {
    out.push_back(Describe(StationArg(words[1]).number()));
    return;
  }
  for (int number : bus_.StationNumbers()) out.push_back(Describe(number));
}

Control::~Control() {
  // The callback holds this, so it must be gone before the object is. The bus has to outlive this
  // object for the call to be valid.
  if (record_) bus_.SetAnswered(nullptr);
}

void Control::Record(const Words& words) {
  Expect(words, 2, "record FILE|off");
  // The callback writes through record_, so it is removed before the file is closed. This also
  // means a new "record" ends the running one even if its own file cannot be opened.
  bus_.SetAnswered(nullptr);
  record_.reset();
  if (words[1] == "off") return;
  auto file = std::make_unique<std::ofstream>(words[1], std::ios::trunc);
  if (!*file) throw std::invalid_argument("cannot write " + words[1]);
  // Stored only after the file has opened, so a set record_ means a recording is running.
  record_ = std::move(file);
  *record_ << "# time_us station mode run set out current voltage status alarms\n";
  const Micros now = bus_.clock().Now();
  // One row per station at the start gives a reader the initial values before any request arrives.
  for (int number : bus_.StationNumbers()) RecordValues(*bus_.FindStation(number), now);
  // Puts the heading and first rows in the file now; later rows are not flushed one by one and may
  // appear late.
  record_->flush();
  // Installed last, when record_ is set and the first rows are written.
  bus_.SetAnswered([this](Station& station, Micros at) { RecordValues(station, at); });
}

// "<time> <station> <mode> <run> <set> <out> <current> <voltage> <status> <alarms>", the run
// command as written (0, 2, 4) and the last two in hexadecimal as the status line gives them.
void Control::RecordValues(Station& station, Micros at) {
  // Needs record_ to be set, which Record ensures before it calls this or installs the callback.
  const Readings r = station.Read(at);
  *record_ << at.count() << ' ' << station.number() << ' ' << static_cast<uint32_t>(station.mode())
           << ' ' << static_cast<uint32_t>(station.run()) << ' ' << station.set_frequency() << ' '
           << r.output_frequency << ' ' << r.output_current << ' ' << r.output_voltage << ' '
           << ToHex(r.status, 2) << ' ' << ToHex(r.alarms, 4) << '\n';
}

Station& Control::StationArg(const std::string& word) {
  // This range is only a first sieve; the bus decides which stations exist. "999" is a bad
  // station, while "200" passes here and fails below if the line has no such station.
  const long number = Number(word, 0, 255, "station");
  Station* station = bus_.FindStation(static_cast<int>(number));
  if (!station) throw std::invalid_argument("no station " + word + " on this line");
  return *station;
}

// The number must belong to a station on the bus, as both lookups are followed unchecked. Callers
// take it from StationArg or StationNumbers.
std::string Control::Describe(int number) {
  Station& station = *bus_.FindStation(number);
  const Readings r = station.Read(bus_.clock().Now());
  return "station " + std::to_string(number) + " mode " +
         std::to_string(static_cast<uint32_t>(station.mode())) + " run " + RunName(station.run()) +
         " set " + std::to_string(station.set_frequency()) + " out " +
         std::to_string(r.output_frequency) + " current " + std::to_string(r.output_current) +
         " voltage " + std::to_string(r.output_voltage) + " status " + ToHex(r.status, 2) +
         " alarms " + ToHex(r.alarms, 4) + " load " + std::to_string(station.load()) + " faults " +
         bus_.FindFaults(number)->Describe();
}

}  // namespace invsim
