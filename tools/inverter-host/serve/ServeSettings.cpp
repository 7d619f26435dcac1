// The settings of `serve`: defaults, then the [serve] section, then the command line.
#include "ServeSettings.h"

#include <unistd.h>
#include <charconv>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <toml.hpp>

#include "../ConfigFile.h"
#include "../Failure.h"

namespace kvhost {

// Gathers the settings of serve in one map from option name to text and then turns them into typed
// fields. FromFile fills the map from [serve], ReadServeSettings lays the command line over it,
// and the same parsers read both sources, so a text is judged alike wherever it came from. This
// list decides which options are copied into the map and which file keys are accepted; an option
// missing here would not reach the settings.
const char* const kServeValued[] = {"--config",
                                    "--name",
                                    "--modbus",
                                    "--modbus-clients",
                                    "--modbus-idle",
                                    "--allow-writes",
                                    "--write-expiry",
                                    "--mqtt",
                                    "--mqtt-base",
                                    "--mqtt-user",
                                    "--mqtt-password-file",
                                    "--mqtt-ca",
                                    "--mqtt-cert",
                                    "--mqtt-key",
                                    "--mqtt-interval",
                                    "--discovery",
                                    "--http",
                                    "--http-token",
                                    "--http-token-file",
                                    "--http-clients"};
const size_t kServeValuedCount = sizeof kServeValued / sizeof kServeValued[0];

namespace {

std::string HostName() {
  char name[256] = {};
  if (gethostname(name, sizeof name - 1) != 0 || name[0] == '\0') return "korvadine";
  return name;
}

int WholeNumber(const std::string& what, const std::string& text, int min, int max) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be used: '12x' stops at the x and is refused, as are an empty text, a
  // leading blank or plus, and a number too large for int, which from_chars reports as an error.
  if (error != std::errc() || end != text.data() + text.size() || value < min || value > max)
    throw UsageError(what + " '" + text + "': expected a whole number from " + std::to_string(min) +
                     " to " + std::to_string(max));
  return value;
}

std::string ReadSecret(const std::string& file, const std::string& what) {
  std::ifstream in(file);
  if (!in) throw Failure(file, "cannot read the " + what + " file");
  std::string line;
  // Only the first line counts; getline drops the newline and the loop below the carriage return
  // of a Windows line end. An empty file gives an empty secret.
  std::getline(in, line);
  while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
  return line;
}

// One [serve] key as the text the option of the same name takes.
bool TextOf(const std::string& path, const toml::value& serve, const std::string& key,
            std::string& text) {
  if (!serve.contains(key)) return false;
  const toml::value& value = serve.at(key);
  const std::string where = path + ":" + std::to_string(value.location().line());
  if (value.is_string()) {
    text = value.as_string().str;
  } else if (value.is_integer()) {
    text = std::to_string(value.as_integer());
  } else if (value.is_boolean()) {
    text = value.as_boolean() ? "on" : "off";
  } else if (value.is_array()) {
    // The list becomes one comma-separated text, e.g. "1:set_frequency" and 2 give
    // "1:set_frequency,2". It must start empty, since an empty text is what tells that no comma is
    // due.
    text.clear();
    for (const toml::value& item : value.as_array()) {
      if (!item.is_string() && !item.is_integer())
        throw Failure(where, key + ": a list of names or numbers expected");
      text += (text.empty() ? "" : ",") +
              (item.is_string() ? item.as_string().str : std::to_string(item.as_integer()));
    }
  } else {
    throw Failure(where, key + ": a text, a number or a list expected");
  }
  return true;
}

// The [serve] keys, each as its option ("modbus" -> "--modbus").
std::map<std::string, std::string> FromFile(const std::string& path) {
  std::map<std::string, std::string> options;
  toml::value root;
  try {
    root = toml::parse(path);
  } catch (const std::runtime_error& e) {
    throw Failure(path, e.what());
  }
  // A file without [serve] is no error, as a channel's own file may be passed here; the options
  // and defaults then apply.
  if (!root.is_table() || !root.contains("serve")) return options;
  const toml::value& serve = root.at("serve");
  const std::string where = path + ":" + std::to_string(serve.location().line());
  if (!serve.is_table()) throw Failure(where, "[serve] must be a table");
  for (const auto& [key, value] : serve.as_table()) {
    const std::string option = "--" + key;
    bool known = false;
    // Tested against the command line's own list, so a misspelt key stops the start; config is
    // refused because the file is already chosen by now.
    for (size_t i = 0; i < kServeValuedCount; ++i) known = known || option == kServeValued[i];
    if (!known || option == "--config")
      throw Failure(path + ":" + std::to_string(value.location().line()),
                    "[serve] has no key '" + key + "'");
    std::string text;
    TextOf(path, serve, key, text);
    options[option] = text;
  }
  return options;
}

// False for 'off', 'none' and an empty text; anything else, 'no' and 'false' included, counts as
// on. A boolean false in the file arrives here as 'off'.
bool OnOff(const std::string& text) {
  return text != "off" && text != "none" && !text.empty();
}

// --http PORT or HOST:PORT (port 0: any free one), its token and its client limit.
void ReadHttpSettings(std::map<std::string, std::string>& options, ServeSettings& settings) {
  if (options.count("--http") != 0 && OnOff(options["--http"])) {
    settings.http = true;
    const std::string& text = options["--http"];
    const size_t colon = text.rfind(':');
    if (colon == std::string::npos) {
      settings.httpListen.port = static_cast<uint16_t>(WholeNumber("--http port", text, 0, 65535));
    } else if (colon == 0) {
      throw UsageError("--http '" + text + "': expected PORT or HOST:PORT, e.g. 127.0.0.1:8080");
    } else {
      settings.httpListen.host = text.substr(0, colon);
      settings.httpListen.port =
          static_cast<uint16_t>(WholeNumber("--http port", text.substr(colon + 1), 0, 65535));
    }
  }
  // The first source present wins: file, then option, then environment. Later ones are not
  // consulted, even when the file's first line is empty.
  if (options.count("--http-token-file") != 0) {
    settings.httpToken = ReadSecret(options["--http-token-file"], "HTTP token");
  } else if (options.count("--http-token") != 0) {
    settings.httpToken = options["--http-token"];
  } else if (const char* secret = std::getenv("KORVADINE_HTTP_TOKEN")) {
    settings.httpToken = secret;
  }
  if (options.count("--http-clients") != 0)
    settings.httpClients = WholeNumber("--http-clients", options["--http-clients"], 1, 1000);
}

}  // namespace

Endpoint ParseEndpoint(const std::string& what, const std::string& text) {
  const size_t colon = text.rfind(':');
  if (colon == std::string::npos || colon == 0)
    throw UsageError(what + " '" + text + "': expected HOST:PORT, e.g. 127.0.0.1:1502");
  Endpoint endpoint;
  endpoint.host = text.substr(0, colon);
  endpoint.port =
      static_cast<uint16_t>(WholeNumber(what + " port", text.substr(colon + 1), 1, 65535));
  return endpoint;
}

ServeSettings ReadServeSettings(const Arguments& arguments) {
  // Without --config the first configuration file among the channels supplies [serve]; further
  // ones are not read for it.
  std::string file = arguments.Value("--config");
  if (file.empty())
    for (const std::string& channel : arguments.Operands())
      if (IsConfigFile(channel) && file.empty()) file = channel;
  std::map<std::string, std::string> options = file.empty() ? decltype(options)() : FromFile(file);
  // Done after the file, so that the command line replaces the file's values key by key, including
  // with 'off'.
  for (size_t i = 0; i < kServeValuedCount; ++i)
    if (arguments.Has(kServeValued[i])) options[kServeValued[i]] = arguments.Value(kServeValued[i]);
  const auto has = [&](const char* key) { return options.count(key) != 0; };

  ServeSettings settings;
  settings.name = has("--name") ? options["--name"] : HostName();
  // Also applied to the machine's name when --name is absent. In MQTT topics / separates levels,
  // and # and + are wildcards.
  if (settings.name.empty() || settings.name.find_first_of("/#+ ") != std::string::npos)
    throw UsageError("--name '" + settings.name + "': a name without /, #, + or blanks expected");
  if (has("--modbus")) {
    // The address is parsed only when the service is on, so 'off' is not refused as a malformed
    // HOST:PORT.
    settings.modbus = OnOff(options["--modbus"]);
    if (settings.modbus) settings.modbusListen = ParseEndpoint("--modbus", options["--modbus"]);
  }
  if (has("--modbus-clients"))
    settings.modbusClients = WholeNumber("--modbus-clients", options["--modbus-clients"], 1, 1000);
  if (has("--modbus-idle"))
    settings.modbusIdleSeconds = WholeNumber("--modbus-idle", options["--modbus-idle"], 1, 86400);
  if (has("--allow-writes")) settings.writes = WritePermissions(options["--allow-writes"]);
  if (has("--write-expiry"))
    settings.writeExpiryMs = WholeNumber("--write-expiry", options["--write-expiry"], 100, 600000);
  if (has("--mqtt")) {
    settings.mqtt = OnOff(options["--mqtt"]);
    if (settings.mqtt) settings.broker = ParseEndpoint("--mqtt", options["--mqtt"]);
  }
  if (has("--mqtt-base")) settings.mqttBase = options["--mqtt-base"];
  if (settings.mqttBase.empty() || settings.mqttBase.find_first_of("#+") != std::string::npos)
    throw UsageError("--mqtt-base '" + settings.mqttBase + "': a topic without # or + expected");
  // operator[] gives an empty text for an absent key but also inserts it, so has would answer true
  // for this key from here on.
  settings.mqttUser = options["--mqtt-user"];
  if (has("--mqtt-password-file")) {
    settings.mqttPassword = ReadSecret(options["--mqtt-password-file"], "MQTT password");
  } else if (const char* secret = std::getenv("KORVADINE_MQTT_PASSWORD")) {
    settings.mqttPassword = secret;
  }
  settings.mqttCa = options["--mqtt-ca"];
  settings.mqttCert = options["--mqtt-cert"];
  settings.mqttKey = options["--mqtt-key"];
  if (settings.mqttCert.empty() != settings.mqttKey.empty())
    throw UsageError("--mqtt-cert and --mqtt-key go together");
  if (has("--mqtt-interval"))
    settings.mqttIntervalSeconds =
        WholeNumber("--mqtt-interval", options["--mqtt-interval"], 1, 86400);
  // 'off' and 'none' are stored as an empty text, the same as when the option is absent.
  settings.discovery =
      has("--discovery") && OnOff(options["--discovery"]) ? options["--discovery"] : "";
  ReadHttpSettings(options, settings);
  return settings;
}

}  // namespace kvhost
