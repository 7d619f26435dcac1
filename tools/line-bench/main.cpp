// line-bench: how close the host program comes to the line's limit, against a fixed-sleep
// poller, both on the inverter simulator's pseudo-terminal.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "BareLine.h"
#include "Cases.h"
#include "Child.h"
#include "FixedSleepPoller.h"
#include "LineLog.h"

namespace linebench {
namespace {

using std::chrono::milliseconds;

// The defaults named here are written out by hand and must follow those in Options; the exit
// statuses are the ones main returns.
constexpr const char* kUsage =
    "Usage: line-bench --simulator PATH --host PATH --driver PATH --host-libs DIR [options]\n"
    "Runs the inverter simulator (19200 baud, 8E2 paced, the inverters' data check times on)\n"
    "and polls it with the host program: N reads of one item, then full scans of two inverters\n"
    "with every item. Each is measured against the line's limit, (request + reply bytes) x 12 /\n"
    "19200 s plus the waiting time the request asks for plus the inverter's data check time\n"
    "(12 ms, 30 ms for EEPROM); against the true floor, the same with the request's closing CR\n"
    "left out, which the inverter overlaps with its waiting time; against the bare line's (the\n"
    "check time left out); and against a fixed-sleep poller sending the same requests.\n"
    "\n"
    "Options:\n"
    "  --reads N     reads of the one item (default 100)\n"
    "  --scans N     full scans of the two inverters (default 10)\n"
    "  --sleep MS    the fixed-sleep poller's sleep (default 50)\n"
    "  --wine-prefix DIR --wine-runner PATH\n"
    "                runs a Windows host program (inverter-host.exe) under Wine through the\n"
    "                runner (tests/wine/run-under-wine.sh), COM1 of the prefix DIR mapped to\n"
    "                the simulator's pseudo-terminal\n"
    "  --bare-line DEVICE [--seconds S]\n"
    "                instead of the above: the floor of a polled line's CPU. Polls the\n"
    "                example's scan of two inverters on DEVICE (a running simulator's line)\n"
    "                for S seconds (default 30) with a steady transaction's system calls\n"
    "                alone (a read dropping stale input, the write, one sleep to the reply's\n"
    "                learned end, one read) and shows their processor time and wake-ups\n"
    "\n"
    "Exit status: 0 when measured, 1 when a run failed, 2 for a bad option.\n"
    "\n"
    "Example:\n"
    "  line-bench --simulator build/native/tools/inverter-sim/inverter-sim \\\n"
    "    --host build/native/tools/inverter-host/inverter-host \\\n"
    "    --driver build/native/libKorvadine.so --host-libs build/native/hostlibs\n"
    "  line-bench --simulator build/native/tools/inverter-sim/inverter-sim \\\n"
    "    --host build/windows/tools/inverter-host/inverter-host.exe \\\n"
    "    --driver build/windows/Korvadine.dll --host-libs build/windows/hostlibs \\\n"
    "    --wine-prefix build/windows/wineprefix-bench --wine-runner tests/wine/run-under-wine.sh\n"
    "  line-bench --bare-line /dev/pts/3 --seconds 30\n";

// `paths` is keyed by the option's name with its dashes, and whether a key is there tells whether
// the option was given. The device of --bare-line is kept there too.
struct Options {
  std::map<std::string, std::string> paths;
  int reads = 100;
  int scans = 10;
  int sleep = 50;
  int seconds = 30;  // the bare line's window
};

// One row of the table. The three least times belong to the same transactions as `seconds`, so
// that Print can compare the rates directly.
struct Figures {
  std::string who;
  int transactions = 0;
  double seconds = 0;
  double leastSeconds = 0;  // what the line and the inverters need for the same transactions
  double floorSeconds = 0;  // the same with the requests' closing CRs overlapped
  double bareSeconds = 0;   // the same without the inverters' data check times
  std::string note;
};

// Throws std::invalid_argument for anything it cannot accept, which main turns into exit status 2.
// An option given twice keeps its last value.
Options ParseOptions(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string name = argv[i];
    if (name == "--help" || name == "-h") {
      std::fputs(kUsage, stdout);
      std::exit(0);
    }
    // Every option but the help takes a value, so this is checked before the name is and an
    // unknown option at the end is reported as lacking one.
    if (i + 1 >= argc) throw std::invalid_argument(name + ": needs a value");
    const std::string value = argv[++i];
    if (name == "--simulator" || name == "--host" || name == "--driver" || name == "--host-libs" ||
        name == "--wine-prefix" || name == "--wine-runner" || name == "--bare-line") {
      options.paths[name] = value;
    } else if (name == "--reads" || name == "--scans" || name == "--sleep") {
      // std::atoi gives 0 for text that is no number, so the lower bound turns that down as well.
      // At least 2 scans are needed because the first one only starts the clock in RunHost.
      const int number = std::atoi(value.c_str());
      if (number < 2) throw std::invalid_argument(name + " " + value + ": a number from 2 up");
      (name == "--reads"   ? options.reads
       : name == "--scans" ? options.scans
                           : options.sleep) = number;
    } else if (name == "--seconds") {
      options.seconds = std::atoi(value.c_str());
      if (options.seconds < 1 || options.seconds > 3600)
        throw std::invalid_argument(name + " " + value + ": a number from 1 to 3600");
    } else {
      throw std::invalid_argument(name + ": unknown option (try --help)");
    }
  }
  // The bare line runs neither simulator nor host program, so it returns before their paths are
  // asked for.
  if (options.paths.count("--bare-line")) return options;
  for (const char* needed : {"--simulator", "--host", "--driver", "--host-libs"})
    if (!options.paths.count(needed))
      throw std::invalid_argument(std::string(needed) + ": missing (try --help)");
  // In a map a count is 0 or 1, so the two differ exactly when one option was given without the
  // other.
  if (options.paths.count("--wine-prefix") != options.paths.count("--wine-runner"))
    throw std::invalid_argument("--wine-prefix and --wine-runner go together (try --help)");
  return options;
}

// An existing path made absolute.
std::string Absolute(const std::string& path) {
  // Given a null buffer, realpath allocates the result, which is copied and then freed. It fails
  // for a path that does not exist, so files have to be made before they are named here.
  char* absolute = realpath(path.c_str(), nullptr);
  if (!absolute) throw std::runtime_error(path + ": " + std::strerror(errno));
  const std::string result = absolute;
  std::free(absolute);
  return result;
}

// A Unix path as a Windows program under Wine sees it, through drive Z:.
std::string WinePath(const std::string& path) {
  // "/tmp/x/bench.toml" becomes "Z:\tmp\x\bench.toml".
  std::string windows = "Z:" + Absolute(path);
  for (char& c : windows)
    if (c == '/') c = '\\';
  return windows;
}

// The host program's command line for a run of `scans` scans of `config`.
std::vector<std::string> HostCommand(const Options& options, const std::string& config,
                                     const std::string& work, const std::string& device,
                                     int scans) {
  const auto& paths = options.paths;
  const bool wine = paths.count("--wine-prefix") > 0;
  // Converts only the paths handed to the host program as arguments. The host program's own path
  // and the prefix are for the runner and stay Unix paths.
  const auto local = [wine](const std::string& path) { return wine ? WinePath(path) : path; };
  std::vector<std::string> command;
  if (wine)
    command = {paths.at("--wine-runner"), "--prefix", Absolute(paths.at("--wine-prefix")), "--port",
               "COM1=" + device};
  // Appended, because under Wine the runner and its options have to come first, with the host
  // program and its arguments after them.
  command.insert(command.end(),
                 {paths.at("--host"), "run", local(config), "--driver", local(paths.at("--driver")),
                  "--host-libs", local(paths.at("--host-libs")), "--log-dir", local(work),
                  "--no-input", "--scans", std::to_string(scans), "--every", "0"});
  // Under Wine, COM1 of the prefix is the simulator's line already.
  if (!wine) command.insert(command.end(), {"--port", "COM1=" + device});
  return command;
}

// Keeps one simulator running for all cases. Measure runs the host program on the simulator's
// line, takes the requests of one scan from the simulator's log and has the fixed-sleep poller
// send the same ones. The log grows through all runs, so each run notes the file's size before it
// starts and reads from there.
class Bench {
 public:
  explicit Bench(const Options& options);
  void Measure(const Case& which, int scans);

 private:
  Figures RunHost(const Case& which, int scans, std::vector<std::string>& requests);
  Figures RunBaseline(const std::vector<std::string>& requests, int rounds);
  static void Print(const Figures& figures);

  // Held by reference: the options must outlive the bench.
  const Options& options_;
  // The order of these members matters, as they are initialised in it: the log's path needs the
  // folder, and the simulator needs the log's path.
  std::string work_;
  std::string log_;
  Child simulator_;
  std::string device_;
};

// The true floor: the limit with the request's closing CR overlapped.
LineSpeed Floor() {
  LineSpeed speed;
  speed.closingByteOverlapped = true;
  return speed;
}

// The line's own limit: bytes and waiting time, no data check time.
LineSpeed Bare() {
  LineSpeed speed;
  speed.checkTimes = false;
  return speed;
}

// mkdtemp writes the folder's name over the X's, hence an array and not a pointer to a literal.
// The folder is left in place after the run, so the files named in error messages can still be
// read.
std::string MakeWorkDir() {
  char pattern[] = "/tmp/line-bench-XXXXXX";
  if (!mkdtemp(pattern)) throw std::runtime_error("cannot make a work folder in /tmp");
  return pattern;
}

// The simulator's standard error goes to `log_`, the file ReadTransactions reads later; its
// standard output stays on the pipe for the device's name.
Bench::Bench(const Options& options)
    : options_(options),
      work_(MakeWorkDir()),
      log_(work_ + "/simulator.log"),
      simulator_({options.paths.at("--simulator"), "--baud", "19200", "--frame", "8E2",
                  "--check-time", "--verbose"},
                 log_) {
  // The first line of output is taken as the pseudo-terminal's path. Nothing can be polled before
  // it is known, so the constructor waits up to 5 seconds for it.
  const std::optional<std::string> device = simulator_.ReadLine(milliseconds(5000));
  if (!device || device->empty())
    throw std::runtime_error(options.paths.at("--simulator") + ": gave no pseudo-terminal");
  device_ = *device;
  std::printf(
      "line: %s, 19200 baud, 12 bits a byte, paced by the simulator, data check times on\n"
      "limit: line bytes + waiting time + data check time; floor: the limit with the request's\n"
      "closing CR overlapped; bare: the limit without the check time\n",
      device_.c_str());
  // The column widths are those of the row in Print and must change together with them.
  std::printf("%-28s %-22s %8s %8s %9s %9s %6s %9s %6s %9s %6s\n", "case", "client", "requests",
              "seconds", "per s", "limit/s", "ratio", "floor/s", "ratio", "bare/s", "ratio");
}

// Runs the host program to its end, then works out its figures from two sources: the times its
// scan lines arrived and the simulator's log. Adds the requests of one scan to `requests` for
// RunBaseline.
Figures Bench::RunHost(const Case& which, int scans, std::vector<std::string>& requests) {
  const std::string config = work_ + "/bench.toml";
  // The temporary stream is closed at the end of this statement, so the file is complete before
  // the host program starts, and exists when HostCommand makes its path absolute.
  std::ofstream(config) << which.config;
  const long from = FileSize(log_);
  std::vector<std::string> command = HostCommand(options_, config, work_, device_, scans);
  command.insert(command.end(), {"--watch", which.watch});
  Child host(command, work_ + "/host.err");
  host.CloseInput();
  std::vector<Clock::time_point> scanEnds;
  // A scan's end is the moment its line is read here, so the lines have to be read as they come.
  // The loop stops at the end of the output or after 60 seconds without a line.
  while (std::optional<std::string> line = host.ReadLine(milliseconds(60000)))
    if (line->rfind("scan ", 0) == 0) scanEnds.push_back(Clock::now());
  // The log is read only after the program has ended, when it can send no more requests.
  const int status = host.Wait(milliseconds(30000));
  if (status != 0 || static_cast<int>(scanEnds.size()) != scans)
    throw std::runtime_error(options_.paths.at("--host") + ": ended with " +
                             std::to_string(status) + " after " + std::to_string(scanEnds.size()) +
                             " scans (see " + work_ + "/host.err)");
  const std::vector<Transaction> seen = ReadTransactions(log_, from);
  // Rounded down: 101 requests in 100 scans count as 1 a scan, and the odd one shows up in the
  // note below.
  const size_t perScan = seen.size() / static_cast<size_t>(scans);
  if (perScan == 0)
    throw std::runtime_error(log_ + ": the simulator saw fewer requests than scans");
  for (size_t i = 0; i < perScan; ++i) requests.push_back(seen[i].request);
  // The first scan's end starts the clock: the scans after it are measured.
  Figures figures;
  figures.who = "host program";
  figures.transactions = static_cast<int>(perScan) * (scans - 1);
  // The ends of n scans enclose n - 1 of them, so 10 scans of 30 requests give 270 transactions in
  // this time.
  figures.seconds = std::chrono::duration<double>(scanEnds.back() - scanEnds.front()).count();
  // The log covers the first scan too, so its least time is scaled to the scans measured: 9 / 10
  // of it for 10 scans. The product is a double before the division, so nothing is cut off.
  figures.leastSeconds = LeastTime(seen, LineSpeed{}) * (scans - 1) / scans;
  figures.floorSeconds = LeastTime(seen, Floor()) * (scans - 1) / scans;
  figures.bareSeconds = LeastTime(seen, Bare()) * (scans - 1) / scans;
  int unanswered = 0;
  for (const Transaction& transaction : seen) unanswered += transaction.answered ? 0 : 1;
  // The note appears only when something was out of step: a request without an answer, or a total
  // that does not divide evenly among the scans.
  if (unanswered || seen.size() % static_cast<size_t>(scans) != 0)
    figures.note = std::to_string(unanswered) + " unanswered of " + std::to_string(seen.size());
  return figures;
}

// Sends one scan's requests `rounds` times. The least times come from what the simulator logged
// meanwhile, not from what the poller believes it sent.
Figures Bench::RunBaseline(const std::vector<std::string>& requests, int rounds) {
  const long from = FileSize(log_);
  const PollResult result = FixedSleepPoll(device_, requests, rounds, milliseconds(options_.sleep));
  const std::vector<Transaction> seen = ReadTransactions(log_, from);
  Figures figures;
  figures.who = "fixed sleep " + std::to_string(options_.sleep) + " ms";
  figures.transactions = result.complete;
  figures.seconds = result.seconds;
  // Only the whole replies count; the line's limit is that of the same requests.
  const double share = seen.empty() ? 0 : result.complete / static_cast<double>(seen.size());
  // The log holds the incomplete transactions too, so its time is cut to the share that was whole:
  // 95 complete of 100 seen leave 0.95 of it.
  figures.leastSeconds = LeastTime(seen, LineSpeed{}) * share;
  figures.floorSeconds = LeastTime(seen, Floor()) * share;
  figures.bareSeconds = LeastTime(seen, Bare()) * share;
  char note[96];
  std::snprintf(note, sizeof note, "%.1f sleeps a request",
                1.0 * result.sleeps / result.transactions);
  figures.note = note;
  if (result.complete != result.transactions)
    figures.note += ", " + std::to_string(result.transactions - result.complete) + " incomplete";
  return figures;
}

void Bench::Print(const Figures& figures) {
  // Keeps the divisions below from a zero count or a zero least time, as when the poller's sleeps
  // brought no whole reply.
  if (figures.transactions == 0 || figures.leastSeconds <= 0) {
    std::printf("%-28s %-22s no whole replies  %s\n", "", figures.who.c_str(),
                figures.note.c_str());
    return;
  }
  // 100 transactions in 8 s that need at least 7.45 s make 12.5 a second against a limit of 13.42,
  // a ratio of 0.931. A ratio of 1 means the line was never idle beyond what the limit allows for.
  const double perSecond = figures.transactions / figures.seconds;
  const double limit = figures.transactions / figures.leastSeconds;
  const double floor = figures.transactions / figures.floorSeconds;
  const double bare = figures.transactions / figures.bareSeconds;
  std::printf("%-28s %-22s %8d %8.2f %9.2f %9.2f %6.3f %9.2f %6.3f %9.2f %6.3f  %s\n", "",
              figures.who.c_str(), figures.transactions, figures.seconds, perSecond, limit,
              perSecond / limit, floor, perSecond / floor, bare, perSecond / bare,
              figures.note.c_str());
  // Shows the row before the next run, which may take long, even when the output goes to a file or
  // a pipe.
  std::fflush(stdout);
}

// 0.03 s of processor time over 30 s and 600 transactions show as 0.06 s a minute, 0.1% of a core
// and 50 us a transaction.
void ShowBareLine(const std::string& device, int seconds) {
  const BareLineResult result =
      BareLinePoll(device, ExampleScanRequests(), std::chrono::seconds(seconds));
  if (result.transactions == 0) throw std::runtime_error(device + ": no transaction in the window");
  std::printf(
      "bare line, %s: %.1f s, %d transactions (%d whole at the learned end), CPU %.3f s a minute "
      "(%.3f%% of a core), %.0f us a transaction, %.2f wake-ups a transaction\n",
      device.c_str(), result.seconds, result.transactions, result.whole,
      result.cpuSeconds / result.seconds * 60, result.cpuSeconds / result.seconds * 100,
      result.cpuSeconds * 1e6 / result.transactions,
      static_cast<double>(result.wakeUps) / result.transactions);
}

// The host program has to run first, since its run fills `requests` for the baseline. Both get the
// same number of scans.
void Bench::Measure(const Case& which, int scans) {
  std::printf("%s, %d scans\n", which.title.c_str(), scans);
  std::fflush(stdout);
  std::vector<std::string> requests;
  Print(RunHost(which, scans, requests));
  Print(RunBaseline(requests, scans));
}

}  // namespace
}  // namespace linebench

int main(int argc, char** argv) {
  linebench::Options options;
  // Parsed in a try block of its own, so that a bad option ends with 2 and a failed run with 1.
  try {
    options = linebench::ParseOptions(argc, argv);
  } catch (const std::invalid_argument& e) {
    std::fprintf(stderr, "line-bench: %s\n", e.what());
    return 2;
  }
  try {
    if (options.paths.count("--bare-line")) {
      linebench::ShowBareLine(options.paths.at("--bare-line"), options.seconds);
      return 0;
    }
    // Lives inside the try block: when a case throws, the bench is destroyed on the way out, and
    // its Child member ends the simulator before the message is printed.
    linebench::Bench bench(options);
    bench.Measure(linebench::OneItemCase(), options.reads);
    bench.Measure(linebench::TwoInvertersCase(), options.scans);
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "line-bench: %s\n", e.what());
    return 1;
  }
}
