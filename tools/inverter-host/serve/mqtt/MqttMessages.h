// The texts of the gateway's MQTT messages: topics, each inverter's state, Home Assistant
// discovery, and commands read from their JSON.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "serve/gateway/GatewayView.h"
#include "serve/gateway/WriteOutcome.h"

namespace kvhost {

struct MqttTopics {
  std::string base;     // "korvadine"
  std::string gateway;  // this gateway's name

  std::string State(const GatewayDevice& device) const { return base + "/" + device.name; }
  std::string Availability(const GatewayDevice& device) const {
    return State(device) + "/availability";
  }
  std::string Set(const GatewayDevice& device) const { return State(device) + "/set"; }
  std::string Result(const GatewayDevice& device) const { return Set(device) + "/result"; }
  std::string GatewayAvailability() const { return base + "/" + gateway + "/availability"; }
};

// The state of `device` as JSON: each value with its unit, quality and time stamp.
std::string StateJson(const GatewayView& view, const GatewayDevice& device);
// What the state's "changed" test compares: values and qualities, no time stamps.
std::string StateKey(const GatewayView& view, const GatewayDevice& device);
// "online" while the inverter answers (DEVICELINK 1), else "offline"; "" before its link state
// was first read.
const char* AvailabilityOf(const GatewayView& view, const GatewayDevice& device);

struct DiscoveryMessage {
  std::string topic;
  std::string payload;
};
// Home Assistant discovery configurations for `device` under `prefix`.
std::vector<DiscoveryMessage> DiscoveryFor(const MqttTopics& topics, const std::string& prefix,
                                           const GatewayDevice& device);

// One write a command asks for: a holding register's key and its raw value.
struct CommandWrite {
  std::string key;    // "set_frequency", "run", "operation_mode"
  std::string asked;  // the command's own key and value, for the result
  int64_t raw = 0;
};
// The writes of a command's JSON, in the order given, and its "id" if it has one; throws
// std::invalid_argument naming what it cannot read.
std::vector<CommandWrite> ParseCommand(const std::string& payload, std::string& id);

struct CommandResult {
  CommandWrite write;
  WriteOutcome outcome;
};
// The answer on .../set/result; `error` when the command was not read at all.
std::string ResultJson(const std::string& id, const std::vector<CommandResult>& results,
                       const std::string& error);

}  // namespace kvhost
