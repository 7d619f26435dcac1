// What `serve` serves and how: the [serve] section of a configuration file, then the options.
#pragma once

#include <cstdint>
#include <string>

#include "cli/Arguments.h"
#include "cli/Options.h"
#include "serve/gateway/WritePermissions.h"

namespace kvhost {

struct Endpoint {
  std::string host;
  uint16_t port = 0;
  std::string Text() const { return host + ":" + std::to_string(port); }
};

struct ServeSettings {
  std::string name;  // this gateway among others on a broker
  bool modbus = true;
  Endpoint modbusListen{"127.0.0.1", 1502};
  int modbusClients = 8;       // connections served at once
  int modbusIdleSeconds = 60;  // a connection without a request that long is closed
  WritePermissions writes;     // none unless named
  int writeExpiryMs = 5000;    // how long a write may wait for its outcome
  bool mqtt = false;
  Endpoint broker{"127.0.0.1", 1883};
  std::string mqttBase = "korvadine";
  std::string mqttUser;
  std::string mqttPassword;               // from a file or KORVADINE_MQTT_PASSWORD
  std::string mqttCa, mqttCert, mqttKey;  // TLS when mqttCa is set
  int mqttIntervalSeconds = 60;           // state published at least this often
  std::string discovery;                  // Home Assistant discovery prefix; empty: none
  bool http = false;
  Endpoint httpListen{"127.0.0.1", 8080};  // port 0: any free port
  std::string httpToken;  // for writes; from a file, the option or KORVADINE_HTTP_TOKEN
  int httpClients = 128;  // event streams served at once
};

// The options of serve: the gateway's own (also keys of [serve]), then those of the shared run.
extern const OptionTable kServeOptions;

// Throws Failure for a configuration file's error (with its line), UsageError for an option's.
ServeSettings ReadServeSettings(const Arguments& arguments);
// "HOST:PORT"; throws UsageError naming `what`.
Endpoint ParseEndpoint(const std::string& what, const std::string& text);

}  // namespace kvhost
