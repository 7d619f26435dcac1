// The MQTT subscriber of the gateway benchmark.
#include "MqttWatch.h"

#include <mosquitto.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <stdexcept>

namespace {

// Milliseconds since 1970 of "2026-12-26T06:39:43.422Z"; 0 when it is not one.
int64_t ParseTime(const std::string& text) {
  std::tm utc{};
  int millis = 0;
  if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d.%3dZ", &utc.tm_year, &utc.tm_mon,
                  &utc.tm_mday, &utc.tm_hour, &utc.tm_min, &utc.tm_sec, &millis) != 7)
    return 0;
  // The tm fields count years from 1900 and months from 0, so 2026-12 becomes 126 and 11.
  utc.tm_year -= 1900;
  utc.tm_mon -= 1;
  // timegm takes the fields as UTC; mktime would shift them by the local time zone.
  return static_cast<int64_t>(timegm(&utc)) * 1000 + millis;
}

// The newest "time" of a state message.
int64_t NewestTime(const std::string& payload) {
  int64_t newest = 0;
  const std::string key = "\"time\":\"";
  for (size_t at = payload.find(key); at != std::string::npos; at = payload.find(key, at + 1)) {
    const size_t start = at + key.size();
    const size_t end = payload.find('"', start);
    if (end == std::string::npos) break;
    // A time that cannot be read comes back as 0 and so never replaces a newer one.
    newest = std::max(newest, ParseTime(payload.substr(start, end - start)));
  }
  return newest;
}

// Uses the wall clock, not a steady one, because the result is compared with the times written in
// the messages.
int64_t NowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace

MqttWatch::MqttWatch(uint16_t port, const std::string& topic) {
  mosquitto_lib_init();
  // A null client id needs a clean session; the last argument comes back as `self` in OnMessage.
  client_ = mosquitto_new(nullptr, true, this);
  if (!client_) throw std::runtime_error("cannot make an MQTT client");
  mosquitto_message_callback_set(client_, OnMessage);
  if (mosquitto_connect(client_, "127.0.0.1", port, 30) != MOSQ_ERR_SUCCESS)
    throw std::runtime_error("cannot connect to the broker");
  mosquitto_subscribe(client_, nullptr, topic.c_str(), 0);
  // Starts the library's network thread, on which OnMessage runs from here on; hence the mutex
  // around the delays.
  mosquitto_loop_start(client_);
}

MqttWatch::~MqttWatch() {
  // Must come before the loop is stopped: without force, the stop waits for the network thread to
  // finish, which it does after a disconnect.
  mosquitto_disconnect(client_);
  mosquitto_loop_stop(client_, false);
  mosquitto_destroy(client_);
  mosquitto_lib_cleanup();
}

void MqttWatch::OnMessage(mosquitto*, void* self, const mosquitto_message* message) {
  // A retained message is the broker's stored copy, so its age would be counted as delay.
  if (message->retain || message->payloadlen <= 0) return;
  const std::string payload(static_cast<const char*>(message->payload),
                            static_cast<size_t>(message->payloadlen));
  const int64_t newest = NewestTime(payload);
  if (newest == 0) return;
  auto* watch = static_cast<MqttWatch*>(self);
  std::lock_guard lock(watch->mutex_);
  watch->delaysMs_.push_back(static_cast<double>(NowMs() - newest));
}

void MqttWatch::Reset() {
  std::lock_guard lock(mutex_);
  delaysMs_.clear();
}

MqttWatch::Figures MqttWatch::Take() {
  std::vector<double> delays;
  {
    std::lock_guard lock(mutex_);
    // The swap empties the shared list under a short lock, so the next phase counts from zero and
    // the sorting holds up no message.
    delays.swap(delaysMs_);
  }
  Figures figures;
  figures.messages = delays.size();
  if (delays.empty()) return figures;
  std::sort(delays.begin(), delays.end());
  figures.p50Ms = delays[delays.size() / 2];
  figures.p99Ms = delays[std::min(delays.size() - 1, delays.size() * 99 / 100)];
  figures.maxMs = delays.back();
  return figures;
}
