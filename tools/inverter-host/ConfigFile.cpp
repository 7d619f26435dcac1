/*
 * Turns a TOML file into a ConfigFile: the wizard plan with line, protocol and inverters, and
 * beside it the tags, the device path and the kernel settings. ReadConfigFile clears the plan,
 * parses the file and hands the root table to one reader for each section; all of them fill the
 * same config. Small helpers look up a key, check its type or range and throw a Failure with file
 * and line. An absent key gives the caller's fallback, which is not checked, so -1 can stand for
 * "not given".
 */
#include "ConfigFile.h"

#include <cstdio>
#include <cstring>
#include <toml.hpp>

#include "Failure.h"

namespace kvhost {
namespace {

using kv::wizard::WizardPlan;

std::string Origin(const std::string& path, const toml::value& value) {
  return path + ":" + std::to_string(value.location().line());
}

// Null stands both for a missing key and for a value that is no table, so callers treat the two
// alike.
const toml::value* Find(const toml::value& table, const char* key) {
  if (!table.is_table() || !table.contains(key)) return nullptr;
  return &table.at(key);
}

std::string Text(const std::string& path, const toml::value& table, const char* key,
                 const std::string& fallback = std::string()) {
  const toml::value* value = Find(table, key);
  if (!value) return fallback;
  if (!value->is_string())
    throw Failure(Origin(path, *value), std::string(key) + " must be a text");
  return value->as_string().str;
}

int32_t Number(const std::string& path, const toml::value& table, const char* key, int32_t fallback,
               int32_t min, int32_t max) {
  const toml::value* value = Find(table, key);
  if (!value) return fallback;
  // The type is tested first because as_integer throws for other types. The range is compared
  // before the cast to 32 bits, so 4294967297 is refused and does not turn into 1.
  if (!value->is_integer() || value->as_integer() < min || value->as_integer() > max)
    throw Failure(Origin(path, *value), std::string(key) + " must be a whole number from " +
                                            std::to_string(min) + " to " + std::to_string(max));
  return static_cast<int32_t>(value->as_integer());
}

void CopyText(const std::string& origin, const char* what, const std::string& text, char* field) {
  // One byte is kept for the closing zero, so the longest text has kPlanText - 1 characters.
  // Without this check snprintf would cut a longer one silently.
  if (text.size() >= static_cast<size_t>(kv::wizard::kPlanText))
    throw Failure(origin, std::string(what) + " '" + text + "' is too long");
  std::snprintf(field, kv::wizard::kPlanText, "%s", text.c_str());
}

char Parity(const std::string& path, const toml::value& line) {
  const std::string text = Text(path, line, "parity");
  // 0 means that no parity was given; ReadLine then puts 'E' in its place. An empty text counts as
  // not given.
  if (text.empty()) return 0;
  for (const auto& [name, letter] :
       {std::pair{"none", 'N'}, {"even", 'E'}, {"odd", 'O'}, {"N", 'N'}, {"E", 'E'}, {"O", 'O'}})
    if (text == name) return letter;
  // The key surely exists here, since a missing one gave an empty text and returned above.
  throw Failure(Origin(path, line.at("parity")), "parity '" + text + "' (none, even or odd)");
}

void ReadLine(ConfigFile& config, const toml::value& root) {
  WizardPlan& plan = *config.plan;
  const toml::value* line = Find(root, "line");
  if (!line)
    throw Failure(config.path, "no [line] section (port, baud, data-bits, parity, stop-bits)");
  const std::string origin = Origin(config.path, *line);
  CopyText(origin, "port", Text(config.path, *line, "port", "COM1"), plan.line.port);
  plan.line.baud = Number(config.path, *line, "baud", 19200, 1, 4000000);
  plan.line.dataBits = Number(config.path, *line, "data-bits", 8, 5, 8);
  plan.line.parity = Parity(config.path, *line);
  if (!plan.line.parity) plan.line.parity = 'E';
  plan.line.stopBits = Number(config.path, *line, "stop-bits", 2, 1, 2);
  config.devicePath = Text(config.path, *line, "device");
}

void ReadProtocol(ConfigFile& config, const toml::value& root) {
  kv::wizard::PlanParams& params = config.plan->params;
  // -1 marks a value as not given. It must be set before the return for a missing section, because
  // the cleared plan holds 0, which is a valid setting.
  params = {-1, -1, -1, -1};
  const toml::value* protocol = Find(root, "protocol");
  if (!protocol) return;
  params.timeout = Number(config.path, *protocol, "timeout", -1, 0, 65535);
  params.interval = Number(config.path, *protocol, "interval", -1, 0, 65535);
  params.readRetry = Number(config.path, *protocol, "read-retry", -1, 0, 255);
  params.writeRetry = Number(config.path, *protocol, "write-retry", -1, 0, 255);
  // The kernel's write expiry and demotion of silent inverters (ms, count, ms; 0 turns off).
  const std::pair<const char*, const char*> kernelKeys[] = {
      {"write-expiry", "KORVADINE_WRITE_EXPIRY_MS"},
      {"demote-after", "KORVADINE_DEMOTE_AFTER"},
      {"demote-for", "KORVADINE_DEMOTE_FOR_MS"}};
  for (const auto& [key, setting] : kernelKeys) {
    // The fallback -1 lies below the range, which tells an absent key from 0. So "demote-after =
    // 0" is passed on as "0", while a missing key adds no setting.
    const int32_t value = Number(config.path, *protocol, key, -1, 0, 86400000);
    if (value >= 0) config.kernelSettings.emplace_back(setting, std::to_string(value));
  }
}

// Null means the key is absent; the caller decides whether that is an error, as for inverters, or
// fine, as for tags.
const toml::array* Array(const std::string& path, const toml::value& root, const char* key) {
  const toml::value* value = Find(root, key);
  if (!value) return nullptr;
  if (!value->is_array()) throw Failure(Origin(path, *value), std::string(key) + " must be a list");
  return &value->as_array();
}

void ReadInverters(ConfigFile& config, const toml::value& root) {
  const toml::array* inverters = Array(config.path, root, "inverter");
  if (!inverters || inverters->empty())
    throw Failure(config.path, "no [[inverter]] (entry, type, station)");
  // Checked before the loop, since the loop fills plan.devices by index without a further test.
  if (inverters->size() > static_cast<size_t>(kv::wizard::kPlanDevices))
    throw Failure(config.path, "more than 256 inverters");
  WizardPlan& plan = *config.plan;
  for (const toml::value& inverter : *inverters) {
    const std::string origin = Origin(config.path, inverter);
    if (!inverter.is_table()) throw Failure(origin, "an inverter must be a table");
    // deviceCount starts at 0 in the cleared plan. Each pass adds one device here and one origin
    // at its end, so an index into the plan also finds the inverter's line in inverterOrigins.
    kv::wizard::PlanDevice& device = plan.devices[plan.deviceCount++];
    device.entry = Number(config.path, inverter, "entry", -1, 0, 255);
    // A negative entry can only be the fallback, as Number refuses one written in the file.
    if (device.entry < 0) throw Failure(origin, "inverter without entry (0 to 255)");
    CopyText(origin, "type", Text(config.path, inverter, "type"), device.type);
    const toml::value* station = Find(inverter, "station");
    if (!station) throw Failure(origin, "inverter without station");
    // The station may be written as 3 or "3"; both give the text "3". Other types give an empty
    // text and are refused below. A text is not checked for digits here.
    const std::string number = station->is_integer()  ? std::to_string(station->as_integer())
                               : station->is_string() ? station->as_string().str
                                                      : std::string();
    if (number.empty()) throw Failure(Origin(config.path, *station), "station must be a number");
    CopyText(origin, "station", number, device.address);
    config.inverterOrigins.push_back(origin);
  }
}

void ReadTags(ConfigFile& config, const toml::value& root) {
  const toml::array* tags = Array(config.path, root, "tags");
  if (!tags) return;
  for (const toml::value& entry : *tags) {
    Tag tag;
    tag.origin = Origin(config.path, entry);
    // A plain text serves as both address and name. An entry that is neither text nor table leaves
    // the address empty and fails at the check below.
    if (entry.is_string()) {
      tag.address = entry.as_string().str;
      tag.name = tag.address;
    } else if (entry.is_table()) {
      tag.address = Text(config.path, entry, "address");
      tag.name = Text(config.path, entry, "name", tag.address);
    }
    if (tag.address.empty())
      throw Failure(tag.origin, "a tag is an address text or { name = ..., address = ... }");
    // The .tags file separates name and address by blanks, so a name holding one could not be read
    // back. This also applies to an address that serves as the name.
    if (tag.name.find_first_of(" \t") != std::string::npos)
      throw Failure(tag.origin, "tag name '" + tag.name + "' holds a blank");
    // Names must be unique even where they come from the address, so listing one address twice as
    // plain text is refused.
    for (const Tag& other : config.tags)
      if (other.name == tag.name)
        throw Failure(tag.origin, "tag name '" + tag.name + "' given twice");
    config.tags.push_back(tag);
  }
}

}  // namespace

bool IsConfigFile(const std::string& path) {
  // The ending is compared with its case, so "LINE.TOML" is no configuration, and neither is a
  // bare ".toml".
  return path.size() > 5 && path.compare(path.size() - 5, 5, ".toml") == 0;
}

ConfigFile ReadConfigFile(const std::string& path) {
  ConfigFile config;
  config.path = path;
  config.plan = std::make_unique<kv::wizard::WizardPlan>();
  // The readers count on zeros: deviceCount must start at 0, and fields they do not fill stay 0.
  std::memset(config.plan.get(), 0, sizeof(kv::wizard::WizardPlan));
  toml::value root;
  try {
    root = toml::parse(path);
  } catch (const std::runtime_error& e) {
    // The parser's message names the file, the line and the column.
    throw Failure(path, e.what());
  }
  // The readers do not use each other's results; their order decides which error is reported
  // first.
  ReadLine(config, root);
  ReadProtocol(config, root);
  ReadInverters(config, root);
  ReadTags(config, root);
  return config;
}

}  // namespace kvhost
