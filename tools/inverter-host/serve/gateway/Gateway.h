// The gateway: the channels run as `run` runs them, and services that serve their tags.
//
// The gateway hooks into the shared run (RunSession): before the project file is written it
// finds the inverters of every channel in its parameter block and adds the tags of the point
// table (PointTable.h) for each, named "gw.ENTRY.KEY"; the driver merges their reads with the
// channel's own, so no extra transaction goes on the line. After each scan it takes the
// kernel's table into a new GatewayView (and every few milliseconds in between, so that a
// value is served as soon as it is read), which services read through View() (a shared,
// immutable copy: cheap and thread-safe) or wait for through WaitForChange(). Write() queues a
// write through the channel's runner, which sends it before the next scan's reads, and blocks
// until the write pass reports it (acknowledged, refused with the NAK's code and meaning, out
// of range, failed) or the write's expiry passes. A service (Service.h) is added before the run
// starts, started before the channels poll and stopped after they ended. Modbus TCP and MQTT
// are two such services; another plugs in beside them the same way.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "commands/RunSession.h"
#include "serve/gateway/GatewayView.h"
#include "serve/gateway/Service.h"
#include "serve/gateway/WriteOutcome.h"

namespace kvhost {

class Gateway final : public SessionHooks, public ChannelListener {
 public:
  // `name` tells this gateway from others on the same broker; `writeExpiry` is how long a
  // write may wait for its outcome.
  Gateway(std::string name, std::chrono::milliseconds writeExpiry);
  ~Gateway();
  Gateway(const Gateway&) = delete;
  Gateway& operator=(const Gateway&) = delete;

  void Add(std::unique_ptr<Service> service);
  const std::string& Name() const { return name_; }
  std::chrono::milliseconds WriteExpiry() const { return writeExpiry_; }

  std::shared_ptr<const GatewayView> View() const;
  // The serial of the current view, without a lock: a reader keeps its view until it changes.
  uint64_t Serial() const { return serial_.load(std::memory_order_acquire); }
  // The view once its serial is past `serial`, or the current one after `timeout`.
  std::shared_ptr<const GatewayView> WaitForChange(uint64_t serial,
                                                   std::chrono::milliseconds timeout) const;
  // Writes `raw` (the kernel's value, e.g. 0.01 Hz for a set frequency) to `tag` of `channel`
  // and waits for its outcome.
  WriteOutcome Write(int32_t channel, const std::string& tag, double raw);

  // A line for the log, and a failure ("what: why"), as `run` shows them.
  void Log(const std::string& text);
  void Warn(const std::string& text);

  // SessionHooks
  void Prepare(std::vector<Channel>& channels) override;
  ChannelListener& Listener(ChannelListener& monitor) override;
  void Starting(const std::vector<std::unique_ptr<ChannelRunner>>& runners) override;
  void Stopped() override;

  // ChannelListener
  void OnMessage(const std::string& text) override;
  void OnFailure(const std::string& text) override;
  void OnScan(const ScanSnapshot& snapshot) override;

 private:
  struct Unanswered {
    double asked;
    std::string outcome;
  };
  // `deviceStatus`: the driver's status lines after a scan; null between scans.
  void TakeIn(int32_t channel, const KvChannelRecord& state, std::vector<KvTagRecord> tags,
              const std::string* deviceStatus = nullptr);
  void Refresh();
  void WatchLate(const ScanSnapshot& snapshot);

  const std::string name_;
  const std::chrono::milliseconds writeExpiry_;
  ChannelListener* monitor_ = nullptr;
  std::vector<std::unique_ptr<Service>> services_;
  size_t started_ = 0;
  std::vector<ChannelRunner*> runners_;
  std::thread refresher_;  // takes the kernel's values in as they are read, between scans too
  bool stopping_ = false;
  std::condition_variable stop_;

  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  std::shared_ptr<const GatewayView> view_;
  std::atomic<uint64_t> serial_{0};
  // Writes whose client was told they failed or expired, by channel and tag: if one is still
  // sent and acknowledged later, the log says so.
  std::map<std::pair<int32_t, std::string>, Unanswered> unanswered_;
};

}  // namespace kvhost
