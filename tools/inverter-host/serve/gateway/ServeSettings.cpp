// The settings of `serve`: defaults, then the [serve] section, then the command line.
#include "serve/gateway/ServeSettings.h"

#include <toml++/toml.h>
#include <unistd.h>
#include <charconv>
#include <cstdlib>
#include <fstream>
#include <map>

#include "config/ConfigFile.h"
#include "values/Failure.h"

namespace kvhost {

namespace {

// The gateway's own options first: each is also a key of [serve].
constexpr Option kRows[] = {
    {"--config", "FILE", "the [serve] section of FILE (default: of the first .toml CHANNEL)",
     false},
    {"--name", "NAME", "this gateway's name among others on a broker (default: the host name)",
     false},
    {"--modbus", "HOST:PORT", "where the Modbus server listens (default 127.0.0.1:1502; off)",
     false},
    {"--modbus-clients", "N", "Modbus connections served at once (default 8)", false},
    {"--modbus-idle", "S", "close a Modbus connection idle S seconds (default 60)", false},
    {"--allow-writes", "LIST",
     "writes allowed (default none): all, ENTRY, REGISTER or ENTRY:REGISTER,\n"
     "comma-separated; registers set_frequency, run, operation_mode",
     false},
    {"--write-expiry", "MS", "how long a write waits for its outcome (default 5000)", false},
    {"--mqtt", "HOST:PORT", "the MQTT broker (default off)", false},
    {"--mqtt-base", "TOPIC", "first part of every topic (default korvadine)", false},
    {"--mqtt-user", "NAME", "MQTT user name", false},
    {"--mqtt-password-file", "FILE",
     "MQTT password, first line of FILE (or KORVADINE_MQTT_PASSWORD)", false},
    {"--mqtt-ca", "FILE", "TLS to the broker with this CA file", false},
    {"--mqtt-cert", "FILE", "TLS client certificate (with --mqtt-key)", false},
    {"--mqtt-key", "FILE", "TLS client key (with --mqtt-cert)", false},
    {"--mqtt-interval", "S", "publish each state at least every S seconds (default 60)", false},
    {"--discovery", "PREFIX", "Home Assistant discovery under PREFIX (e.g. homeassistant)", false},
    {"--http", "[HOST:]PORT",
     "the operator's web page and its JSON API (default off; host 127.0.0.1;\n"
     "port 0: any free one, said in the log)",
     false},
    {"--http-token", "TOKEN", "the token the page's writes need (Authorization: Bearer)", false},
    {"--http-token-file", "FILE",
     "the token, first line of FILE (or KORVADINE_HTTP_TOKEN); without a token\n"
     "the page only reads, and listens on 127.0.0.1 only",
     false},
    {"--http-clients", "N", "live event streams of the page served at once (default 128)", false},
    {"--register-map", nullptr, "print the Modbus register map and end", false},
    // The shared run's.
    {"--trend", "FILE", "record every scan to FILE (as run does)", false},
    {"--scans", "N", "stop after N scans of each channel", false},
    {"--every", "N", "show the table every N scans (default 1; 0: only on 'show')", false},
    {"--watch", "TAGS", "after each scan, one line with these tags (comma-separated)", false},
    {"--no-input", nullptr, "read no commands (serve then runs until Ctrl-C or SIGTERM)", false},
    {"--plain", nullptr, "no full screen on a terminal: lines one after another, as run's", false},
};
// Rows of kRows that are keys of [serve]: those before "--register-map".
constexpr size_t kFileKeys = 20;
// Guards the count above: a key inserted without raising it would move "--http-clients", which
// takes an argument, to this position and stop the build.
static_assert(kRows[kFileKeys].argument == nullptr, "--register-map ends the [serve] keys");

}  // namespace

const OptionTable kServeOptions = OptionTable(kRows);

namespace {

std::string HostName() {
  char name[256] = {};
  // One byte less than the buffer is offered, so the last stays zero and the text ends even if a
  // long name is cut.
  if (gethostname(name, sizeof name - 1) != 0 || name[0] == '\0') return "korvadine";
  return name;
}

// The whole text has to be the number: "8x" leaves a rest, while "", " 8" and "+8" do not parse at
// all. A number too large for an int is an error of from_chars and is refused like one outside the
// range.
int WholeNumber(const std::string& what, const std::string& text, int min, int max) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < min || value > max)
    throw UsageError(what + " '" + text + "': expected a whole number from " + std::to_string(min) +
                     " to " + std::to_string(max));
  return value;
}

// Takes the first line without its line end, including the carriage return of a file written on
// Windows. Other blanks stay part of the secret. An unreadable file is a failure, an empty one is
// not.
std::string ReadSecret(const std::string& file, const std::string& what) {
  std::ifstream in(file);
  if (!in) throw Failure(file, "cannot read the " + what + " file");
  std::string line;
  std::getline(in, line);
  while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
  return line;
}

// One [serve] value as the text the option of the same name takes.
std::string TextOf(const std::string& where, const std::string& key, const toml::node& value) {
  // Everything becomes option text, so that file and command line go through the same checks
  // later. A float or a date matches none of these cases and ends in the failure below.
  if (const auto* text = value.as_string()) return text->get();
  if (const auto* number = value.as_integer()) return std::to_string(number->get());
  // Lets a file say `mqtt = false`: it becomes "off", which OnOff() understands.
  if (const auto* flag = value.as_boolean()) return flag->get() ? "on" : "off";
  // A list becomes the comma-separated form of the command line: [1, "2:run"] gives "1,2:run".
  // Nested lists and booleans inside it are refused.
  if (const auto* list = value.as_array()) {
    std::string text;
    for (const toml::node& item : *list) {
      if (!item.is_string() && !item.is_integer())
        throw Failure(where, key + ": a list of names or numbers expected");
      if (!text.empty()) text.append(",");
      text.append(item.is_string() ? item.as_string()->get()
                                   : std::to_string(item.as_integer()->get()));
    }
    return text;
  }
  throw Failure(where, key + ": a text, a number or a list expected");
}

// The [serve] keys, each as its option ("modbus" -> "--modbus").
std::map<std::string, std::string> FromFile(const std::string& path) {
  std::map<std::string, std::string> options;
  toml::table root;
  try {
    root = toml::parse_file(path);
  } catch (const toml::parse_error& e) {
    // The line number comes from the parser, so the message leads to the place in the file.
    throw Failure(path + ":" + std::to_string(e.source().begin.line), std::string(e.description()));
  }
  const toml::node* serve = root.get("serve");
  // A file without the section is valid and simply sets nothing.
  if (!serve) return options;
  const std::string at = path + ":" + std::to_string(serve->source().begin.line);
  if (!serve->is_table()) throw Failure(at, "[serve] must be a table");
  for (const auto& [name, value] : *serve->as_table()) {
    const std::string key(name.str());
    const std::string where = path + ":" + std::to_string(value.source().begin.line);
    bool known = false;
    // Starts at 1 to leave out "--config": a file cannot name another file to read.
    for (size_t i = 1; i < kFileKeys; ++i) known = known || "--" + key == kRows[i].name;
    // Refused rather than ignored, so that a misspelt key does not quietly leave a default in
    // force.
    if (!known) throw Failure(where, "[serve] has no key '" + key + "'");
    options["--" + key] = TextOf(where, key, value);
  }
  return options;
}

// Any other text counts as on, "0" included, which --http relies on for its port 0. The comparison
// is case-sensitive.
bool OnOff(const std::string& text) {
  return text != "off" && text != "none" && !text.empty();
}

// --http PORT or HOST:PORT (port 0: any free one), its token and its client limit.
void ReadHttpSettings(std::map<std::string, std::string>& options, ServeSettings& settings) {
  if (options.count("--http") != 0 && OnOff(options["--http"])) {
    settings.http = true;
    const std::string& text = options["--http"];
    const size_t colon = text.rfind(':');
    // A bare port leaves the listening host at its default.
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
  // The token file wins over --http-token, and the environment is asked when neither is given.
  // This order holds whether an option came from the command line or from the file.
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

// Unlike --http, this needs a host and refuses port 0. The upper limit of 65535 is also what lets
// the port fit its 16 bits without loss.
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
  std::string file = arguments.Value("--config");
  // Without --config, the first operand that is a configuration file supplies the section; later
  // ones are not looked at for it.
  if (file.empty())
    for (const std::string& channel : arguments.Operands())
      if (IsConfigFile(channel) && file.empty()) file = channel;
  std::map<std::string, std::string> options = file.empty() ? decltype(options)() : FromFile(file);
  // Runs after the file was read, so the command line replaces a key the file also sets. With
  // `modbus-clients = 4` in the file and --modbus-clients 16 given, 16 remains.
  for (size_t i = 0; i < kFileKeys; ++i)
    if (arguments.Has(kRows[i].name)) options[kRows[i].name] = arguments.Value(kRows[i].name);
  // Tells a key that was given from one that was not, so that a setting nobody named keeps the
  // default of ServeSettings.
  const auto has = [&](const char* key) { return options.count(key) != 0; };

  ServeSettings settings;
  settings.name = has("--name") ? options["--name"] : HostName();
  // The name becomes part of each inverter's name in MQTT topics, where / separates levels and #
  // and + are wildcards. The host name goes through the same test, so an unsuitable one has to be
  // replaced with --name.
  if (settings.name.empty() || settings.name.find_first_of("/#+ ") != std::string::npos)
    throw UsageError("--name '" + settings.name + "': a name without /, #, + or blanks expected");
  if (has("--modbus")) {
    settings.modbus = OnOff(options["--modbus"]);
    // "off" must not get as far as ParseEndpoint(), which would refuse it for lack of a colon.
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
  // Unlike in the name, a slash is allowed, so the base may span several topic levels.
  if (settings.mqttBase.empty() || settings.mqttBase.find_first_of("#+") != std::string::npos)
    throw UsageError("--mqtt-base '" + settings.mqttBase + "': a topic without # or + expected");
  // operator[] adds an empty text for a key that was not given. From here on has() would say yes
  // for the keys read this way, so test a key before reading it.
  settings.mqttUser = options["--mqtt-user"];
  // The password itself is not an option: it comes from the file or, without one, from the
  // environment.
  if (has("--mqtt-password-file")) {
    settings.mqttPassword = ReadSecret(options["--mqtt-password-file"], "MQTT password");
  } else if (const char* secret = std::getenv("KORVADINE_MQTT_PASSWORD")) {
    settings.mqttPassword = secret;
  }
  settings.mqttCa = options["--mqtt-ca"];
  settings.mqttCert = options["--mqtt-cert"];
  settings.mqttKey = options["--mqtt-key"];
  // True when exactly one of the two is set; both or neither pass.
  if (settings.mqttCert.empty() != settings.mqttKey.empty())
    throw UsageError("--mqtt-cert and --mqtt-key go together");
  if (has("--mqtt-interval"))
    settings.mqttIntervalSeconds =
        WholeNumber("--mqtt-interval", options["--mqtt-interval"], 1, 86400);
  // An empty prefix stands for no discovery, so "off" and "none" end up the same as leaving the
  // option out.
  settings.discovery =
      has("--discovery") && OnOff(options["--discovery"]) ? options["--discovery"] : "";
  ReadHttpSettings(options, settings);
  return settings;
}

}  // namespace kvhost
