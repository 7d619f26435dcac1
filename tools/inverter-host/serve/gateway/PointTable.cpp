// The gateway's points: look-ups in the table and the map's text.
#include "serve/gateway/PointTable.h"

namespace kvhost {

// An address counts within its table: 0 is "frequency" among the input registers and "running"
// among the discrete inputs. Age and quality registers have no row of their own, so 16 finds
// nothing.
const PointDef* FindPoint(PointTable table, uint16_t address) {
  for (const PointDef& point : kPoints)
    if (point.table == table && point.address == address) return &point;
  return nullptr;
}

// Searches all three tables, which works because keys do not repeat across them: "mode" is read,
// "operation_mode" is written.
const PointDef* FindPoint(const std::string& key) {
  for (const PointDef& point : kPoints)
    if (key == point.key) return &point;
  return nullptr;
}

std::string PointTagName(int32_t entry, const PointDef& point) {
  return "gw." + std::to_string(entry) + "." + point.key;
}

// Item, entry and sub-address run together: "FRE_OUTPUT" of entry 1 with sub-address 0 gives
// "FRE_OUTPUT1:0". A negative sub-address is left out but the colon stays, as in "DEVICELINK1:".
std::string PointAddress(int32_t entry, const PointDef& point) {
  const std::string device = std::to_string(entry);
  if (point.sub < 0) return std::string(point.item) + device + ":";
  return point.item + device + ":" + std::to_string(point.sub);
}

namespace {

const char* TableName(PointTable table) {
  switch (table) {
    case PointTableInput:
      return "input register";
    case PointTableDiscrete:
      return "discrete input";
    case PointTableHolding:
      return "holding register";
  }
  return "?";
}

// One line of the map's table.
void AddRow(std::string& text, const char* table, int address, const std::string& name,
            const std::string& item, const std::string& meaning) {
  text.append("| ").append(table).append(" | ").append(std::to_string(address));
  text.append(" | ").append(name).append(" | ").append(item).append(" | ");
  text.append(meaning).append(" |\n");
}

}  // namespace

std::string RegisterMapText() {
  std::string text = "| Table | Address | Name | Item | Meaning |\n|---|---|---|---|---|\n";
  for (const PointDef& point : kPoints) {
    std::string item = point.item;
    if (point.sub >= 0) item.append(" ").append(std::to_string(point.sub));
    AddRow(text, TableName(point.table), point.address, point.key, item, point.meaning);
    // Input registers alone have an age and a quality: "current" at address 1 adds rows for 17 and
    // 33.
    if (point.table != PointTableInput) continue;
    const std::string key = point.key;
    AddRow(text, "input register", point.address + kAgeBase, key + ".age", "",
           "age of " + key + ", 0.1 s (65535: none or longer)");
    AddRow(text, "input register", point.address + kQualityBase, key + ".quality", "",
           "quality of " + key + ": 0 good, 1 bad, 2 not read, 3 invalid, 4 out of service");
  }
  return text;
}

// Both tests are needed: for "run" (0 to 4 in steps of 2) the value 3 is in range but leaves a
// remainder of 1 and is refused. A row's step must not be 0, as it divides here. The table itself
// is not checked, so the caller has to pass a holding register's row.
std::string CheckWrite(const PointDef& point, uint16_t value) {
  if (value < point.min || value > point.max || value % point.step != 0)
    return std::string(point.key) + " " + std::to_string(value) + " is out of range (" +
           std::to_string(point.min) + " to " + std::to_string(point.max) +
           (point.step > 1 ? ", in steps of " + std::to_string(point.step) : std::string()) + ")";
  return {};
}

}  // namespace kvhost
