// An MQTT subscriber that counts the gateway's state messages and times each against the
// newest value time in it.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

struct mosquitto;

class MqttWatch {
 public:
  MqttWatch(uint16_t port, const std::string& topic);
  ~MqttWatch();
  MqttWatch(const MqttWatch&) = delete;
  MqttWatch& operator=(const MqttWatch&) = delete;

  void Reset();  // starts counting anew
  struct Figures {
    uint64_t messages = 0;
    double p50Ms = 0;
    double p99Ms = 0;
    double maxMs = 0;
  };
  Figures Take();

 private:
  static void OnMessage(mosquitto*, void* self, const struct mosquitto_message* message);
  mosquitto* client_ = nullptr;
  std::mutex mutex_;
  std::vector<double> delaysMs_;
};
