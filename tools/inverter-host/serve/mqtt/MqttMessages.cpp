// MQTT message texts from the point table and the gateway's view.
#include "serve/mqtt/MqttMessages.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "serve/gateway/PointTable.h"

namespace kvhost {
namespace {

using Json = nlohmann::ordered_json;

// Text that is not UTF-8 (a tag's name, a command) is shown with replacement characters.
std::string Dump(const Json& json) {
  // An indent of -1 keeps the JSON on one line. The replace handler is needed because the default
  // one throws on invalid UTF-8, so a single badly encoded tag name would lose the whole message.
  return json.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// A code outside the listed ones reads as "bad", so an unknown quality is not shown as good.
const char* QualityName(int32_t quality) {
  switch (quality) {
    case KV_QUALITY_GOOD:
      return "good";
    case KV_QUALITY_BAD:
      return "bad";
    case KV_QUALITY_NOT_READ:
      return "not read";
    case KV_QUALITY_INVALID:
      return "invalid";
    case KV_QUALITY_OUT_OF_SERVICE:
      return "out of service";
  }
  return "bad";
}

// KV_WRITE_DONE is shown as "acknowledged", and a state with no case of its own falls through to
// "failed".
const char* WriteStateName(int32_t state) {
  switch (state) {
    case KV_WRITE_NONE:
      return "none";
    case KV_WRITE_PENDING:
      return "pending";
    case KV_WRITE_DONE:
      return "acknowledged";
    case KV_WRITE_REFUSED:
      return "refused";
    case KV_WRITE_EXPIRED:
      return "expired";
    case KV_WRITE_DROPPED:
      return "dropped";
  }
  return "failed";
}

// Milliseconds since 1970 become UTC text with the milliseconds kept: 1500 gives
// "1970-01-01T00:00:01.500Z". Zero or a negative value counts as no time and gives an empty
// string.
std::string IsoTime(int64_t ms) {
  if (ms <= 0) return "";
  const std::time_t seconds = static_cast<std::time_t>(ms / 1000);
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char text[96];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900,
                utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec,
                static_cast<int>(ms % 1000));
  return text;
}

// A row whose tag an earlier row already shows (the mode's holding register, DEVICELINK's bit).
bool Repeats(const PointDef& point) {
  // The loop ends on the address of `point`, so the argument must be a reference into kPoints; a
  // copy would let the loop run past the table. The first row for a tag is the one that is kept.
  for (const PointDef* earlier = kPoints; earlier != &point; ++earlier)
    if (std::strcmp(earlier->item, point.item) == 0 && earlier->sub == point.sub) return true;
  return false;
}

// Pointer arithmetic turns the row into the index that GatewayView::Point takes, so here too
// `point` must be an element of kPoints and not a copy.
size_t RowOf(const PointDef& point) {
  return static_cast<size_t>(&point - kPoints);
}

// A tag with access 1 shows the value last written, other tags the value read. The order of the
// tests matters: on/off rows become true or false first, then a register with no write yet becomes
// null rather than a misleading 0. With divisor 1 the result is an integer; with divisor 100 a raw
// 3000 becomes 30.0.
Json ValueOf(const PointDef& point, const KvTagRecord& tag) {
  const bool written = tag.access == 1;
  const double raw = written ? tag.writeValue : tag.value;
  if (point.table == PointTableDiscrete || point.sub < 0) return raw != 0;
  if (written && tag.writeState == KV_WRITE_NONE) return nullptr;
  if (point.divisor == 1) return static_cast<int64_t>(std::llround(raw));
  return std::round(raw) / point.divisor;
}

// One name a command may use in place of a number, with the raw value it stands for under that
// key.
struct Choice {
  const char* key;
  const char* name;
  int64_t raw;
};

// ParseCommand compares these names exactly, including case. The run names and raw values appear
// again in the options and the template of the select in DiscoveryFor, so change both together.
constexpr Choice kChoices[] = {
    {"run", "stop", 0},           {"run", "forward", 2},   {"run", "reverse", 4},
    {"mode", "computer link", 0}, {"mode", "external", 1}, {"mode", "PU", 2},
};

// A command key: its holding register and the factor from the command's unit to raw.
struct CommandKey {
  const char* key;
  const char* point;
  double factor;
};

// Two spellings may lead to the same register. The factor 100 turns 30 into raw 3000, while run
// and mode pass unscaled. `point` must be a key FindPoint knows, because Carry looks the row up by
// it. The error text for an unknown key in ParseCommand lists these keys by hand.
constexpr CommandKey kCommandKeys[] = {
    {"frequency", "set_frequency", 100}, {"set_frequency", "set_frequency", 100}, {"run", "run", 1},
    {"mode", "operation_mode", 1},       {"operation_mode", "operation_mode", 1},
};

}  // namespace

// Builds one object per distinct tag, and a tag the view does not have is left out. The templates
// from DiscoveryFor read `value_json.<key>.value`, so renaming "value" or flattening the objects
// would break the entities in Home Assistant.
std::string StateJson(const GatewayView& view, const GatewayDevice& device) {
  Json state;
  for (const PointDef& point : kPoints) {
    if (Repeats(point)) continue;
    const KvTagRecord* tag = view.Point(device, RowOf(point));
    if (!tag) continue;
    Json value;
    value["value"] = ValueOf(point, *tag);
    if (point.unit[0]) value["unit"] = point.unit;
    // A written tag tells how its last write fared and when; a read tag tells its quality and when
    // it was read. The reason is added just when the quality is not good and there is a text for
    // it.
    if (tag->access == 1) {
      value["write"] = WriteStateName(tag->writeState);
      value["time"] = IsoTime(tag->writeTime);
    } else {
      value["quality"] = QualityName(tag->quality);
      if (tag->quality != KV_QUALITY_GOOD && tag->reason[0]) value["reason"] = tag->reason;
      value["time"] = IsoTime(tag->timeStamp);
    }
    state[point.key] = value;
  }
  state["entry"] = device.entry;
  state["station"] = device.station;
  state["type"] = device.type;
  return Dump(state);
}

// A change of only the reason text does not alter this key either; it goes out with the next state
// sent for another cause, at the latest when PublishView's interval has passed.
std::string StateKey(const GatewayView& view, const GatewayDevice& device) {
  std::string key;
  for (const PointDef& point : kPoints) {
    const KvTagRecord* tag = view.Point(device, RowOf(point));
    if (!tag) continue;
    key += std::to_string(tag->value) + "/" + std::to_string(tag->quality) + "/" +
           std::to_string(tag->writeValue) + "/" + std::to_string(tag->writeState) + ";";
  }
  return key;
}

const char* AvailabilityOf(const GatewayView& view, const GatewayDevice& device) {
  const PointDef* link = FindPoint(PointTableInput, 6);
  const KvTagRecord* tag = link ? view.Point(device, RowOf(*link)) : nullptr;
  // The empty text means "not known yet", and PublishView then sends nothing. Once the link tag
  // has been read, any quality but good counts as offline, whatever its value.
  if (!tag || tag->quality == KV_QUALITY_NOT_READ) return "";
  return tag->quality == KV_QUALITY_GOOD && tag->value != 0 ? "online" : "offline";
}

std::vector<DiscoveryMessage> DiscoveryFor(const MqttTopics& topics, const std::string& prefix,
                                           const GatewayDevice& device) {
  // Identifiers are built from the entry number and not the name, so renaming an inverter keeps
  // its unique ids: entry 3 of gateway "gw" is "korvadine_gw_inv3".
  const std::string id = "korvadine_" + topics.gateway + "_inv" + std::to_string(device.entry);
  Json base;
  base["availability"] = Json::array({Json{{"topic", topics.GatewayAvailability()}},
                                      Json{{"topic", topics.Availability(device)}}});
  // With "all", Home Assistant shows an entity as available only while both topics say online, so
  // losing either the gateway or the inverter greys it out.
  base["availability_mode"] = "all";
  base["device"] = Json{{"identifiers", Json::array({id})},
                        {"name", device.name},
                        {"manufacturer", "Mitsubishi"},
                        {"model", device.type},
                        {"via_device", "korvadine_" + topics.gateway}};
  std::vector<DiscoveryMessage> messages;
  // Takes `config` by value, so the shared fields are merged into a copy and the caller's object
  // stays as it was. `object` must be unique within the inverter, since it ends the unique id and
  // is part of the topic.
  const auto add = [&](const char* component, const std::string& object, Json config) {
    for (auto& [key, value] : base.items()) config[key] = value;
    config["unique_id"] = id + "_" + object;
    config["object_id"] = device.name + "_" + object;
    config["state_topic"] = topics.State(device);
    messages.push_back(
        {prefix + "/" + component + "/" + id + "/" + object + "/config", Dump(config)});
  };
  for (const PointDef& point : kPoints) {
    // Holding registers get no sensor here; the frequency and the run command are offered below as
    // controls, which also show the value last written.
    if (Repeats(point) || point.table == PointTableHolding) continue;
    Json config;
    config["name"] = point.meaning;
    const std::string field = std::string("value_json.") + point.key + ".value";
    if (point.table == PointTableDiscrete || point.sub < 0) {
      config["value_template"] = "{{ 'ON' if " + field + " else 'OFF' }}";
      add("binary_sensor", point.key, config);
      continue;
    }
    config["value_template"] = "{{ " + field + " }}";
    if (point.unit[0]) config["unit_of_measurement"] = point.unit;
    const std::string unit = point.unit;
    if (unit == "Hz") config["device_class"] = "frequency";
    if (unit == "A") config["device_class"] = "current";
    if (unit == "V") config["device_class"] = "voltage";
    if (point.unit[0]) config["state_class"] = "measurement";
    add("sensor", point.key, config);
  }
  Json number;
  number["name"] = "set frequency";
  number["command_topic"] = topics.Set(device);
  // The template yields a command that ParseCommand reads. The step of 0.01 is one raw unit at the
  // factor 100, so a value on this grid is not refused as a fraction.
  number["command_template"] = "{\"frequency\": {{ value }}}";
  number["value_template"] = "{{ value_json.set_frequency.value }}";
  number["min"] = 0;
  number["max"] = 400;
  number["step"] = 0.01;
  number["unit_of_measurement"] = "Hz";
  number["mode"] = "box";
  add("number", "set_frequency", number);
  Json select;
  select["name"] = "run command";
  select["command_topic"] = topics.Set(device);
  select["command_template"] = "{\"run\": \"{{ value }}\"}";
  select["options"] = Json::array({"stop", "forward", "reverse"});
  // Maps the raw run value back to its option. A value not in the map, such as the null before any
  // write, shows as stop.
  select["value_template"] =
      "{{ {0: 'stop', 2: 'forward', 4: 'reverse'}.get(value_json.run.value, 'stop') }}";
  add("select", "run", select);
  return messages;
}

// Reads the whole command before returning, so one bad key means that none of its writes is
// carried out. `id` is filled as soon as it is met, and so an error found after it can still be
// answered with it.
std::vector<CommandWrite> ParseCommand(const std::string& payload, std::string& id) {
  Json command;
  try {
    command = Json::parse(payload);
  } catch (const Json::parse_error& e) {
    throw std::invalid_argument(std::string("malformed JSON: ") + e.what());
  }
  if (!command.is_object())
    throw std::invalid_argument("a command is a JSON object, e.g. {\"frequency\": 30}");
  std::vector<CommandWrite> writes;
  for (const auto& [key, value] : command.items()) {
    if (key == "id") {
      // An id that is not a string is kept as its JSON text, so 7 comes back as "7".
      id = value.is_string() ? value.get<std::string>() : Dump(value);
      continue;
    }
    const CommandKey* known = nullptr;
    for (const CommandKey& candidate : kCommandKeys)
      if (key == candidate.key) known = &candidate;
    if (!known)
      throw std::invalid_argument("unknown key '" + key +
                                  "' (frequency, run, mode, set_frequency, operation_mode)");
    // "frequency" and "set_frequency" in one command are two keys and give two writes to the same
    // register, in the order given.
    CommandWrite write;
    write.key = known->point;
    write.asked = key + " " + Dump(value);
    if (value.is_string()) {
      const std::string name = value.get<std::string>();
      // Only run and the operation mode take names; a string for the frequency finds no row in
      // kChoices and is refused.
      const char* choices = write.key == "run"              ? "run"
                            : write.key == "operation_mode" ? "mode"
                                                            : "";
      bool found = false;
      for (const Choice& choice : kChoices)
        if (std::strcmp(choices, choice.key) == 0 && name == choice.name) {
          write.raw = choice.raw;
          found = true;
        }
      if (!found) throw std::invalid_argument(key + ": '" + name + "' is not a value it takes");
    } else if (value.is_number()) {
      // Scaling in floating point can miss a whole number by a hair, hence the tolerance: 30.01
      // gives raw 3001, while 30.005 gives 3000.5 and is refused. The limit of 1e9 keeps llround
      // within range. Negative or too large raw values pass here and are refused in Carry.
      const double number = value.get<double>() * known->factor;
      if (!std::isfinite(number) || std::fabs(number - std::round(number)) > 1e-6 ||
          std::fabs(number) > 1e9)
        throw std::invalid_argument(key + ": " + Dump(value) + " is not a value it takes");
      write.raw = std::llround(number);
    } else {
      // JSON booleans, null, arrays and objects end here; true does not count as 1.
      throw std::invalid_argument(key + ": a number or a name expected, not " + Dump(value));
    }
    writes.push_back(write);
  }
  if (writes.empty()) throw std::invalid_argument("the command asks for nothing");
  return writes;
}

std::string ResultJson(const std::string& id, const std::vector<CommandResult>& results,
                       const std::string& error) {
  Json answer;
  if (!id.empty()) answer["id"] = id;
  // "ok" needs an empty `error` and an acknowledgement for each result. Carry stops at the first
  // failure, so the list may be shorter than the command, with the failed write last.
  bool ok = error.empty();
  Json list = Json::array();
  for (const CommandResult& result : results) {
    ok = ok && result.outcome.Acknowledged();
    Json item;
    item["asked"] = result.write.asked;
    item["result"] = WriteResultName(result.outcome.result);
    // The code is a single character, turned into a one-letter string because a bare char would be
    // written as a number.
    if (result.outcome.nakCode) item["nak"] = std::string(1, result.outcome.nakCode);
    item["message"] = result.outcome.message;
    list.push_back(item);
  }
  answer["ok"] = ok;
  if (!error.empty()) answer["error"] = error;
  answer["results"] = list;
  return Dump(answer);
}

}  // namespace kvhost
