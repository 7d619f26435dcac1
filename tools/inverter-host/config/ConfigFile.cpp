// Reading a channel's TOML file: the line, the protocol parameters, the inverters and the tags.
#include "config/ConfigFile.h"

#include <toml++/toml.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <unordered_set>

#include "config/TagRules.h"
#include "line/SerialSettings.h"
#include "values/Failure.h"
#include "values/NearestName.h"

namespace kvhost {
namespace {

using kv::wizard::WizardPlan;

// [serve] is the gateway's, read by serve (serve/gateway/ServeSettings.cpp).
const std::vector<std::string> kTopKeys = {"tags", "line", "protocol", "inverter", "serve"};
const std::vector<std::string> kLineKeys = {"port",
                                            "device",
                                            "baud",
                                            "parity",
                                            "data-bits",
                                            "stop-bits",
                                            "rs485",
                                            "rs485-delay-before",
                                            "rs485-delay-after"};
const std::vector<std::string> kProtocolKeys = {"timeout",     "interval",     "read-retry",
                                                "write-retry", "write-expiry", "demote-after",
                                                "demote-for"};
const std::vector<std::string> kInverterKeys = {"entry", "type", "station"};
const std::vector<std::string> kTagKeys = {"name", "address"};

class Reader {
 public:
  explicit Reader(const std::string& path) : path_(path) {}

  std::string Origin(const toml::node& node) const { return At(node.source().begin.line); }
  std::string At(uint32_t line) const { return path_ + ":" + std::to_string(line); }
  const std::string& Path() const { return path_; }

  // Every key of `table` is one of `known`; `where` names the table in the refusal.
  void KnownKeys(const toml::table& table, const std::vector<std::string>& known,
                 const std::string& where) const {
    for (const auto& [key, node] : table) {
      const std::string name(key.str());
      bool found = false;
      for (const std::string& candidate : known) found = found || candidate == name;
      if (found) continue;
      const uint32_t line =
          key.source().begin.line ? key.source().begin.line : node.source().begin.line;
      if (&table == root_ && node.is_table())
        throw Failure(At(line), "unknown section [" + name + "]" + Sections(name));
      throw Failure(At(line), "unknown key '" + name + "'" + where + DidYouMean(name, known));
    }
  }

  void SetRoot(const toml::table* root) { root_ = root; }

  std::string Text(const toml::table& table, const char* key,
                   const std::string& fallback = std::string()) const {
    const toml::node* node = table.get(key);
    if (!node) return fallback;
    if (!node->is_string()) throw Failure(Origin(*node), std::string(key) + " must be a text");
    return node->as_string()->get();
  }

  int32_t Number(const toml::table& table, const char* key, int32_t fallback, int32_t min,
                 int32_t max) const {
    const toml::node* node = table.get(key);
    if (!node) return fallback;
    const toml::value<int64_t>* value = node->as_integer();
    if (!value || value->get() < min || value->get() > max)
      throw Failure(Origin(*node), std::string(key) + " must be a whole number from " +
                                       std::to_string(min) + " to " + std::to_string(max));
    return static_cast<int32_t>(value->get());
  }

  const toml::table& Table(const toml::node& node, const char* what) const {
    if (!node.is_table()) throw Failure(Origin(node), std::string(what) + " must be a table");
    return *node.as_table();
  }

 private:
  static std::string Sections(const std::string& name) {
    const std::string nearest = NearestName(name, {"line", "protocol", "inverter"});
    return nearest.empty() ? std::string() : " (did you mean [" + nearest + "]?)";
  }

  std::string path_;
  const toml::table* root_ = nullptr;
};

void CopyText(const std::string& origin, const char* what, const std::string& text, char* field) {
  if (text.size() >= static_cast<size_t>(kv::wizard::kPlanText))
    throw Failure(origin, std::string(what) + " is longer than " +
                              std::to_string(kv::wizard::kPlanText - 1) + " bytes");
  std::snprintf(field, kv::wizard::kPlanText, "%s", text.c_str());
}

char Parity(const Reader& reader, const toml::table& line) {
  const std::string text = reader.Text(line, "parity");
  if (text.empty()) return 0;
  for (const auto& [name, letter] :
       {std::pair{"none", 'N'}, {"even", 'E'}, {"odd", 'O'}, {"N", 'N'}, {"E", 'E'}, {"O", 'O'}})
    if (text == name) return letter;
  throw Failure(reader.Origin(*line.get("parity")), "parity '" + text + "' (none, even or odd)");
}

// The RS-485 transmitter keys as the kernel's settings of the channel; a mode outside the
// kernel's names is refused with them.
void ReadTransmitter(ConfigFile& config, const Reader& reader, const toml::table& line) {
  if (const toml::node* node = line.get("rs485")) {
    const std::string mode = reader.Text(line, "rs485");
    if (!kv::SerialRs485Named(mode))
      throw Failure(reader.Origin(*node), "rs485 '" + mode + "': " + kv::kSerialRs485Allowed);
    config.kernelSettings.emplace_back("KORVADINE_RS485", mode);
  }
  const int32_t most = static_cast<int32_t>(kv::kSerialRs485DelayMostMs);
  const std::pair<const char*, const char*> delays[] = {
      {"rs485-delay-before", "KORVADINE_RS485_DELAY_BEFORE_MS"},
      {"rs485-delay-after", "KORVADINE_RS485_DELAY_AFTER_MS"}};
  for (const auto& [key, setting] : delays) {
    const int32_t value = reader.Number(line, key, -1, 0, most);
    if (value >= 0) config.kernelSettings.emplace_back(setting, std::to_string(value));
  }
}

void ReadLine(ConfigFile& config, const Reader& reader, const toml::table& root) {
  WizardPlan& plan = *config.plan;
  const toml::node* node = root.get("line");
  if (!node)
    throw Failure(config.path, "no [line] section (port, baud, data-bits, parity, stop-bits)");
  const toml::table& line = reader.Table(*node, "[line]");
  reader.KnownKeys(line, kLineKeys, " in [line]");
  const std::string origin = reader.Origin(line);
  CopyText(origin, "port", reader.Text(line, "port", "COM1"), plan.line.port);
  plan.line.baud = reader.Number(line, "baud", 19200, 1, 4000000);
  plan.line.dataBits = reader.Number(line, "data-bits", 8, 5, 8);
  plan.line.parity = Parity(reader, line);
  if (!plan.line.parity) plan.line.parity = 'E';
  plan.line.stopBits = reader.Number(line, "stop-bits", 2, 1, 2);
  config.devicePath = reader.Text(line, "device");
  ReadTransmitter(config, reader, line);
}

void ReadProtocol(ConfigFile& config, const Reader& reader, const toml::table& root) {
  kv::wizard::PlanParams& params = config.plan->params;
  params = {-1, -1, -1, -1};
  const toml::node* node = root.get("protocol");
  if (!node) return;
  const toml::table& protocol = reader.Table(*node, "[protocol]");
  reader.KnownKeys(protocol, kProtocolKeys, " in [protocol]");
  params.timeout = reader.Number(protocol, "timeout", -1, 0, 65535);
  params.interval = reader.Number(protocol, "interval", -1, 0, 65535);
  params.readRetry = reader.Number(protocol, "read-retry", -1, 0, 255);
  params.writeRetry = reader.Number(protocol, "write-retry", -1, 0, 255);
  // The kernel's write expiry and demotion of silent inverters (ms, count, ms; 0 turns off).
  const std::pair<const char*, const char*> kernelKeys[] = {
      {"write-expiry", "KORVADINE_WRITE_EXPIRY_MS"},
      {"demote-after", "KORVADINE_DEMOTE_AFTER"},
      {"demote-for", "KORVADINE_DEMOTE_FOR_MS"}};
  for (const auto& [key, setting] : kernelKeys) {
    const int32_t value = reader.Number(protocol, key, -1, 0, 86400000);
    if (value >= 0) config.kernelSettings.emplace_back(setting, std::to_string(value));
  }
}

const toml::array* Array(const Reader& reader, const toml::table& root, const char* key) {
  const toml::node* node = root.get(key);
  if (!node) return nullptr;
  if (!node->is_array()) throw Failure(reader.Origin(*node), std::string(key) + " must be a list");
  return node->as_array();
}

std::string StationText(const Reader& reader, const toml::node& station) {
  if (const toml::value<int64_t>* number = station.as_integer())
    return std::to_string(number->get());
  if (const toml::value<std::string>* text = station.as_string())
    if (!text->get().empty()) return text->get();
  throw Failure(reader.Origin(station), "station must be a number");
}

void ReadInverters(ConfigFile& config, const Reader& reader, const toml::table& root) {
  const toml::array* inverters = Array(reader, root, "inverter");
  if (!inverters || inverters->empty())
    throw Failure(config.path, "no [[inverter]] (entry, type, station)");
  if (inverters->size() > static_cast<size_t>(kv::wizard::kPlanDevices))
    throw Failure(config.path,
                  "more than " + std::to_string(kv::wizard::kPlanDevices) + " inverters");
  WizardPlan& plan = *config.plan;
  for (const toml::node& node : *inverters) {
    const std::string origin = reader.Origin(node);
    const toml::table& inverter = reader.Table(node, "an inverter");
    reader.KnownKeys(inverter, kInverterKeys, " in [[inverter]]");
    kv::wizard::PlanDevice& device = plan.devices[plan.deviceCount++];
    device.entry = reader.Number(inverter, "entry", -1, 0, 255);
    if (device.entry < 0) throw Failure(origin, "inverter without entry (0 to 255)");
    CopyText(origin, "type", reader.Text(inverter, "type"), device.type);
    const toml::node* station = inverter.get("station");
    if (!station) throw Failure(origin, "inverter without station");
    CopyText(reader.Origin(*station), "station", StationText(reader, *station), device.address);
    config.inverterOrigins.push_back(origin);
  }
}

Tag ReadTag(const Reader& reader, const toml::node& entry) {
  Tag tag;
  tag.origin = reader.Origin(entry);
  if (const toml::value<std::string>* text = entry.as_string()) {
    tag.address = text->get();
    tag.name = tag.address;
  } else if (const toml::table* table = entry.as_table()) {
    reader.KnownKeys(*table, kTagKeys, " of a tag");
    tag.address = reader.Text(*table, "address");
    tag.name = reader.Text(*table, "name", tag.address);
  }
  if (tag.address.empty() && tag.name.empty())
    throw Failure(tag.origin, "a tag is an address text or { name = ..., address = ... }");
  CheckTag(tag);
  return tag;
}

void ReadTags(ConfigFile& config, const Reader& reader, const toml::table& root) {
  const toml::array* tags = Array(reader, root, "tags");
  if (!tags) return;
  std::unordered_set<std::string> names;
  for (const toml::node& entry : *tags) {
    if (config.tags.size() == kConfigTagsMax)
      throw Failure(reader.Origin(entry), "more than " + std::to_string(kConfigTagsMax) +
                                              " tags (the kernel's most in one channel)");
    Tag tag = ReadTag(reader, entry);
    if (!names.insert(tag.name).second)
      throw Failure(tag.origin, "tag name '" + tag.name + "' given twice");
    config.tags.push_back(std::move(tag));
  }
}

std::string FileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw Failure(path, std::string("cannot open: ") + std::strerror(errno));
  std::string text(kConfigFileMax + 1, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  if (in.bad()) throw Failure(path, std::string("cannot read: ") + std::strerror(errno));
  text.resize(static_cast<size_t>(in.gcount()));
  if (text.size() > kConfigFileMax)
    throw Failure(path, "larger than " + std::to_string(kConfigFileMax) + " bytes");
  return text;
}

}  // namespace

bool IsConfigFile(const std::string& path) {
  return path.size() > 5 && path.compare(path.size() - 5, 5, ".toml") == 0;
}

ConfigFile ReadConfigText(std::string_view text, const std::string& path) {
  ConfigFile config;
  config.path = path;
  config.plan = std::make_unique<kv::wizard::WizardPlan>();
  std::memset(config.plan.get(), 0, sizeof(kv::wizard::WizardPlan));
  if (text.size() > kConfigFileMax)
    throw Failure(path, "larger than " + std::to_string(kConfigFileMax) + " bytes");
  toml::table root;
  try {
    root = toml::parse(text, path);
  } catch (const toml::parse_error& e) {
    throw Failure(path + ":" + std::to_string(e.source().begin.line), std::string(e.description()));
  }
  Reader reader(path);
  reader.SetRoot(&root);
  reader.KnownKeys(root, kTopKeys, "");
  ReadLine(config, reader, root);
  ReadProtocol(config, reader, root);
  ReadInverters(config, reader, root);
  ReadTags(config, reader, root);
  return config;
}

ConfigFile ReadConfigFile(const std::string& path) {
  return ReadConfigText(FileText(path), path);
}

}  // namespace kvhost
