// The live feed: a thread that follows the gateway's views and publishes their events.
#include "EventFeed.h"

#include "HttpJson.h"

namespace kvhost {
namespace {

// At 200 ms a scan, ten minutes of each tag.
constexpr size_t kTrendPoints = 3000;
constexpr int64_t kTrendSpanMs = 10 * 60 * 1000;

std::string Dumped(const nlohmann::json& json) {
  // Invalid UTF-8 is replaced instead of raising an exception, which on the feed's thread would
  // end the program.
  return json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

EventFeed::EventFeed(Gateway& gateway) : gateway_(gateway), trends_(kTrendPoints, kTrendSpanMs) {}

EventFeed::~EventFeed() {
  Stop();
}

void EventFeed::Start() {
  stop_ = false;
  // Published before the thread starts, so Latest has an event once Start returns and this call
  // does not overlap one from Follow.
  Publish(gateway_.View());
  thread_ = std::thread([this] { Follow(); });
}

void EventFeed::Stop() {
  {
    std::lock_guard lock(mutex_);
    // Set under the mutex so that a WaitPast between testing its condition and going to sleep
    // cannot miss the notification.
    stop_ = true;
  }
  published_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void EventFeed::Follow() {
  while (!stop_) {
    uint64_t serial = 0;
    {
      std::lock_guard lock(mutex_);
      serial = view_ ? view_->serial : 0;
    }
    std::shared_ptr<const GatewayView> view =
        gateway_.WaitForChange(serial, std::chrono::milliseconds(200));
    // The wait can also end after 200 ms without a change; the serial is then the same, nothing is
    // published and stop_ is tested again.
    if (view->serial != serial) Publish(view);
  }
}

void EventFeed::Publish(std::shared_ptr<const GatewayView> view) {
  trends_.Take(*view);
  auto event = std::make_shared<FeedEvent>();
  event->serial = view->serial;
  event->state = Dumped(StateJson(*view, gateway_.Name()));
  std::shared_ptr<const GatewayView> before;
  {
    std::lock_guard lock(mutex_);
    before = view_;
  }
  if (before) {
    event->base = before->serial;
    event->changes = Dumped(ChangesJson(*before, *view));
  }
  {
    std::lock_guard lock(mutex_);
    view_ = std::move(view);
    latest_ = std::move(event);
  }
  published_.notify_all();
}

std::shared_ptr<const FeedEvent> EventFeed::Latest() const {
  std::lock_guard lock(mutex_);
  return latest_;
}

std::shared_ptr<const FeedEvent> EventFeed::WaitPast(uint64_t serial,
                                                     std::chrono::milliseconds timeout) const {
  std::unique_lock lock(mutex_);
  const bool past = published_.wait_for(
      lock, timeout, [&] { return stop_ || (latest_ && latest_->serial > serial); });
  if (!past || stop_) return nullptr;
  // This is the newest event, not the next: a caller at 5 may get 8, whose changes lead only from
  // its base, so it then needs the full state.
  return latest_;
}

}  // namespace kvhost
