// The live feed of the web page: after each scan the gateway takes in, one event with what
// changed, built once for every subscriber; and the trend rings fed from the same views.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "serve/gateway/Gateway.h"
#include "serve/http/TrendRings.h"

namespace kvhost {

struct FeedEvent {
  uint64_t serial = 0;  // of the view it comes from
  uint64_t base = 0;    // the serial `changes` is counted from
  std::string state;    // the whole state, JSON
  std::string changes;  // what changed since `base`, JSON
};

class EventFeed {
 public:
  explicit EventFeed(Gateway& gateway);
  ~EventFeed();
  EventFeed(const EventFeed&) = delete;
  EventFeed& operator=(const EventFeed&) = delete;

  void Start();
  void Stop();  // wakes every waiting subscriber
  bool Stopping() const { return stop_; }

  std::shared_ptr<const FeedEvent> Latest() const;
  // The first event past `serial`; null after `timeout` or once stopping.
  std::shared_ptr<const FeedEvent> WaitPast(uint64_t serial,
                                            std::chrono::milliseconds timeout) const;
  const TrendRings& Trends() const { return trends_; }

 private:
  void Follow();
  void Publish(std::shared_ptr<const GatewayView> view);

  Gateway& gateway_;
  TrendRings trends_;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  mutable std::mutex mutex_;
  mutable std::condition_variable published_;
  std::shared_ptr<const FeedEvent> latest_;
  std::shared_ptr<const GatewayView> view_;
};

}  // namespace kvhost
