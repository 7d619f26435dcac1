// The MQTT client of the gateway (libmosquitto): each inverter's state and availability
// published, its commands taken and answered, the gateway's availability kept by the broker's
// last will.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "serve/gateway/Gateway.h"
#include "serve/gateway/ServeSettings.h"
#include "serve/gateway/Service.h"
#include "serve/mqtt/MqttMessages.h"

struct mosquitto;
struct mosquitto_message;

namespace kvhost {

class MqttService final : public Service {
 public:
  MqttService(Gateway& gateway, const ServeSettings& settings);
  ~MqttService() override;

  std::string Name() const override { return "mqtt " + settings_.broker.Text(); }
  void Start() override;
  void Stop() override;

 private:
  struct Command {
    std::string topic;
    std::string payload;
    std::chrono::steady_clock::time_point arrived;
  };
  // A link with `will` as its last will, kept in `slot`; throws Failure.
  void Connect(const std::string& id, const std::string& will,
               void (*connected)(mosquitto*, void*, int), mosquitto*& slot);
  std::string ClientId() const;
  static void OnConnect(mosquitto* client, void* self, int code);
  static void OnPresence(mosquitto* client, void* self, int code);
  static void OnDisconnect(mosquitto* client, void* self, int code);
  static void OnMessage(mosquitto* client, void* self, const mosquitto_message* message);
  void Connected(int code);
  void Publish(const std::string& topic, const std::string& payload, bool retain);
  void Publish(mosquitto* client, const std::string& topic, const std::string& payload,
               bool retain);
  void PublishStates();
  void PublishView(const GatewayView& view);
  void Guarded(const char* what, const std::function<void()>& work);
  void Carry(const Command& command);
  void Work();

  Gateway& gateway_;
  const ServeSettings settings_;
  const MqttTopics topics_;
  mosquitto* client_ = nullptr;
  std::map<std::string, mosquitto*> presence_;  // per inverter name: the link of its will
  std::atomic<bool> stop_{false};
  std::atomic<bool> fresh_{false};  // connected anew: publish everything again
  std::thread publisher_;
  std::thread worker_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Command> commands_;
  // Per inverter name: what was published last and when.
  struct Published {
    std::string key;
    std::string availability;
    std::chrono::steady_clock::time_point at;
  };
  std::map<std::string, Published> published_;
};

}  // namespace kvhost
