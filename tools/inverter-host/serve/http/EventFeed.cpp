// The live feed: a thread that follows the gateway's views and publishes their events.
#include "serve/http/EventFeed.h"

#include "serve/http/HttpJson.h"

namespace kvhost {
namespace {

// At 200 ms a scan, ten minutes of each tag.
constexpr size_t kTrendPoints = 3000;
constexpr int64_t kTrendSpanMs = 10 * 60 * 1000;

std::string Dumped(const nlohmann::json& json) {
  return json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

EventFeed::EventFeed(Gateway& gateway) : gateway_(gateway), trends_(kTrendPoints, kTrendSpanMs) {}

EventFeed::~EventFeed() {
  Stop();
}

void EventFeed::Start() {
  stop_ = false;
  Publish(gateway_.View());
  thread_ = std::thread([this] { Follow(); });
}

void EventFeed::Stop() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  published_.notify_all();
  if (thread_.joinable()) thread_.join();
}

namespace {

// Scans completed, over all channels: an event goes out when it grows.
int64_t ScansOf(const GatewayView& view) {
  int64_t scans = 0;
  for (const GatewayChannel& channel : view.channels) scans += channel.state.scans;
  return scans;
}

}  // namespace

// The gateway's view changes as values come in mid-scan; subscribers get one event per scan,
// and one at least every second while a scan takes longer (a silent inverter's time-outs).
void EventFeed::Follow() {
  constexpr auto kLongest = std::chrono::milliseconds(1000);
  auto published = std::chrono::steady_clock::now();
  uint64_t serial = 0;
  {
    std::lock_guard lock(mutex_);
    serial = view_ ? view_->serial : 0;
  }
  while (!stop_) {
    std::shared_ptr<const GatewayView> view =
        gateway_.WaitForChange(serial, std::chrono::milliseconds(100));
    if (view->serial == serial && std::chrono::steady_clock::now() - published < kLongest) continue;
    serial = view->serial;
    int64_t before = 0;
    uint64_t sent = 0;
    {
      std::lock_guard lock(mutex_);
      before = view_ ? ScansOf(*view_) : -1;
      sent = view_ ? view_->serial : 0;
    }
    const bool due = std::chrono::steady_clock::now() - published >= kLongest;
    if (view->serial != sent && (ScansOf(*view) != before || due)) {
      Publish(view);
      published = std::chrono::steady_clock::now();
    }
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
  return latest_;
}

}  // namespace kvhost
