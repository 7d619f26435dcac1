// One line of the soak: its simulator, the kernel's channel that polls it on a thread of its own,
// the faults, resets and restarts the line gets, and what was read and written there for the
// checks against the simulator's record.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "Soak.h"
#include "WriteCheck.h"
#include "support/DriverHost.h"
#include "support/simulator/SimulatorProcess.h"

namespace kv::soak {

enum LineKind : uint8_t { LineKindPty, LineKindTcp, LineKindEcho };

struct LinePlan {
  LineKind kind;
  bool resets;    // station 2 power-cycled every few minutes
  bool restarts;  // the simulator stopped and started again
};

// The first `lines` lines of the soak: a pseudo-terminal with resets, TCP with restarts, a
// pseudo-terminal with echo, a plain pseudo-terminal.
std::vector<LinePlan> LinePlans(int lines);

// A tag of the soak's project and what of the record it reads or writes.
struct SoakTag {
  std::string name;
  std::string address;
  int station;
  Field field;
  int bit = 0;
  bool written = false;
};

std::vector<SoakTag> MakeTags();

// The figures of a line that the run sums over the lines.
struct LineTotals {
  int64_t transactions = 0;
  int64_t values = 0;
  int64_t wrong = 0;
  int64_t writes = 0;
  int64_t lost = 0;
  ChangeFigures changes;
};

class SoakLine {
 public:
  // Starts the line's simulator; `folder` takes its record and the values read.
  SoakLine(const SoakOptions& options, int number, LinePlan plan, std::filesystem::path folder);
  ~SoakLine();
  SoakLine(const SoakLine&) = delete;
  SoakLine& operator=(const SoakLine&) = delete;

  int Number() const { return number_; }
  std::string Port() const { return "COM" + std::to_string(number_); }
  // What the kernel's port setting maps the port to: the pty's path or tcp://HOST:PORT.
  const std::string& Device() const { return device_; }

  // Polls from the calling thread until `endUs` on the steady clock, then lets the writes still
  // queued settle and reads once more. Throws std::runtime_error when the line cannot go on.
  void Run(int64_t endUs);
  // After Run: prints the line's figures to stdout and adds them to `totals`.
  void Report(LineTotals& totals);
  // A one-line summary of the progress so far, safe from another thread.
  std::string Progress() const;

 private:
  struct WriteAsked {
    size_t tag;
    int64_t value;
    int64_t askedUs = 0;
    int32_t state = KV_WRITE_PENDING;
    int64_t settledUs = INT64_MAX;
    int64_t passFromUs = 0;
    int64_t passToUs = 0;
    int reportedFailures = 0;
  };
  struct Observation {
    int64_t tag;
    int64_t value;
    int64_t fromUs;
    int64_t toUs;
  };

  void StartSimulator();
  void StopSimulator();
  void StartAgain();
  void Start();
  void Events(int64_t endUs);
  void Step();
  void InjectFaults();
  void Inject(int station);
  void AskWrites();
  int64_t NextValue(size_t tag);
  void WritePass();
  void Settle(int64_t fromUs, int64_t toUs);
  void Scan();
  void Finish();
  bool AllSettled() const;
  void Control(const std::string& command);
  int Pick(int low, int high);
  std::string Describe() const;

  void CheckValues(const ValueRecord& record, int64_t& wrong) const;
  int64_t CheckAcknowledged(const ValueRecord& record) const;
  ChangeFigures CheckChanges(const ValueRecord& record, std::vector<std::string>& notes) const;
  void PrintCounters(int64_t& transactions) const;

  const SoakOptions options_;
  const int number_;
  const LinePlan plan_;
  const std::filesystem::path folder_;
  const std::vector<SoakTag> tags_;
  std::mt19937 random_;
  std::unique_ptr<test::SimulatorProcess> simulator_;
  std::string device_;
  std::string tcpPort_ = "0";
  std::vector<std::string> recordFiles_;
  std::unique_ptr<test::DriverHost> host_;
  FILE* values_ = nullptr;  // the observations, kept out of the heap being measured

  std::vector<int64_t> lastStamp_;
  std::vector<WriteAsked> writes_;
  std::map<size_t, size_t> lastWrite_;  // write tag -> its last write
  std::map<size_t, int64_t> written_;   // write tag -> writes asked of it
  std::map<std::string, int> injected_;
  std::vector<std::pair<int, ResetSpan>> resets_;  // station, span
  int64_t nextResetUs_ = 0;
  int64_t nextRestartUs_ = 0;
  int64_t downSinceUs_ = 0;
  int restartsLeft_ = 0;
  int resetsDone_ = 0;
  int restartsDone_ = 0;
  std::string status_;
  std::string started_;

  std::atomic<int64_t> scans_{0};
  std::atomic<int64_t> failedScans_{0};
  std::atomic<int64_t> failedPasses_{0};
  std::atomic<int64_t> observed_{0};
  std::atomic<int64_t> asked_{0};
  std::atomic<int64_t> faults_{0};
};

int64_t NowUs();
std::string Clock(int64_t us);

}  // namespace kv::soak
