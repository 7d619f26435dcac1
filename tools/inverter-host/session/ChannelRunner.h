// One channel on its own thread, as a host runs its channels: the driver initialised on that
// thread (so the driver gives it a bridge of its own), scans at the driver's scan time, writes
// before reads, and the driver freed on the same thread at the end.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "config/Channel.h"
#include "libraries/DriverLibrary.h"
#include "libraries/Kernel.h"

namespace kvhost {

// What a channel shows after each scan.
struct ScanSnapshot {
  int32_t number = 0;
  std::string name;
  KvChannelRecord state{};
  std::vector<KvTagRecord> tags;
  std::vector<std::string> origins;  // where each tag was configured, by index
  std::vector<std::string> reasons;  // why each tag's value is not good, by index; may be empty
  std::string deviceStatus;          // UTF-8, one line per device
  std::string scanText;              // the driver's text of the scan, UTF-8
  bool scanOk = false;
  uint16_t scanTime = 0;  // ms, from DetectScanTime
  int scans = 0;
};

class ChannelListener {
 public:
  virtual void OnMessage(const std::string& text) = 0;  // a line for the person
  virtual void OnFailure(const std::string& text) = 0;  // "what: why", shown on stderr
  virtual void OnScan(const ScanSnapshot& snapshot) = 0;
  virtual void OnFinished() {}  // the channel's thread has freed its driver and ends

 protected:
  ~ChannelListener() = default;
};

// What became of a write after the write pass that took it: the kernel's refusal (empty when
// it was queued) and the tag's record after the pass.
using WriteReport = std::function<void(const std::string& refusal, const KvTagRecord& record)>;

class ChannelRunner {
 public:
  ChannelRunner(int32_t number, Channel channel, const DriverLibrary& driver, const Kernel& kernel,
                ChannelListener& listener, int maxScans);
  ~ChannelRunner();
  ChannelRunner(const ChannelRunner&) = delete;
  ChannelRunner& operator=(const ChannelRunner&) = delete;

  void Start();
  // Queues a write of `value` (the kernel's value text) to `tag`; it goes out before the next
  // scan's reads. `report`, when given, is called on the runner's thread after that pass.
  void Write(const std::string& tag, const std::string& value, WriteReport report = {});
  // Asks the thread to send what is queued, free the driver and end; Join waits for that.
  void Stop();
  void Join();

  // The kernel's table of the channel now (also mid-scan); empty while not initialised.
  std::vector<KvTagRecord> Tags() const { return kernel_.Tags(number_); }
  bool State(KvChannelRecord& record) const { return kernel_.ChannelState(number_, record); }
  int32_t Number() const { return number_; }
  bool HasTag(const std::string& tag) const;
  std::string AddressOf(const std::string& tag) const;
  int Scans() const { return scans_.load(); }
  bool Finished() const { return finished_.load(); }
  bool Failed() const { return failed_.load(); }
  // After Join: what kept the channel from a clean run ("did not start", "last scan failed:
  // ...", "write of set not acknowledged"); empty when it started, its last scan was good and
  // every write asked was acknowledged.
  std::vector<std::string> Problems() const;

 private:
  void Run();
  bool Initialise();
  void Scan();
  void SendWrites();
  void WaitForNextScan(std::chrono::steady_clock::time_point start);
  void TakeWriteOutcomes();
  std::string Where() const;

  const int32_t number_;
  const Channel channel_;
  const DriverLibrary& driver_;
  const Kernel& kernel_;
  ChannelListener& listener_;
  const int maxScans_;

  std::thread thread_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  struct AskedWrite {
    std::string tag;
    std::string value;
    WriteReport report;
  };
  void Report(const std::vector<std::pair<AskedWrite, std::string>>& asked) const;

  std::deque<AskedWrite> writes_;
  bool stop_ = false;
  std::atomic<int> scans_{0};
  std::atomic<bool> finished_{false};
  std::atomic<bool> failed_{false};
  // Kept by the channel's thread, read after Join.
  bool lastScanOk_ = false;
  std::string lastScanText_;
  std::set<std::string> written_;  // tags a write was queued for
  int refusedWrites_ = 0;
  std::vector<std::string> unacknowledged_;
};

}  // namespace kvhost
