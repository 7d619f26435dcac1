// Reading the simulator's value record and asking whether a station held a value in a time span.
#include "ValueRecord.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace kv::soak {

// Loads record files into one list of entries per station and answers questions about them by
// time. Both constructors read everything first and sort once at the end, because the binary
// search in Had and the comparison of neighbouring entries in CheckChanges need time order,
// whatever order the files come in. ValueOf turns a field into a number for both of them, so they
// judge the same value.
ValueRecord::ValueRecord(const std::string& path) {
  Read(path);
  Sort();
}

ValueRecord::ValueRecord(const std::vector<std::string>& paths) {
  for (const std::string& path : paths) Read(path);
  Sort();
}

// Appends to what is already in stations_, so entries of one station from several files end up in
// one list, unsorted until Sort runs.
void ValueRecord::Read(const std::string& path) {
  std::ifstream file(path);
  if (!file) throw std::runtime_error("cannot read the record " + path);
  std::string line;
  for (int number = 1; std::getline(file, line); ++number) {
    // Skipped lines still advance `number`, so an error names the line as an editor counts it.
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    RecordEntry entry;
    int station = -1;
    std::string status, alarms;
    // Status and alarms are taken as words because they are hexadecimal. A failed extraction makes
    // the later ones fail too, so one test after all ten fields is enough.
    words >> entry.timeUs >> station >> entry.mode >> entry.run >> entry.set >> entry.out >>
        entry.current >> entry.voltage >> status >> alarms;
    if (!words || station < 0)
      throw std::runtime_error(path + ":" + std::to_string(number) + ": cannot read '" + line +
                               "'");
    entry.status = std::stoll(status, nullptr, 16);
    entry.alarms = std::stoll(alarms, nullptr, 16);
    stations_[station].push_back(entry);
  }
}

// The sort is stable, so entries with equal times keep the order in which they were read.
void ValueRecord::Sort() {
  for (auto& [station, entries] : stations_)
    std::stable_sort(
        entries.begin(), entries.end(),
        [](const RecordEntry& a, const RecordEntry& b) { return a.timeUs < b.timeUs; });
}

// `bit` matters only for kStatusBit: status 5 has bit 2 set and gives 1. The alarms hold two
// bytes, so 0x1234 gives 0x12 as the first and 0x34 as the second.
int64_t ValueOf(const RecordEntry& entry, Field field, int bit) {
  switch (field) {
    case Field::kMode:
      return entry.mode;
    case Field::kRun:
      return entry.run;
    case Field::kSet:
      return entry.set;
    case Field::kOut:
      return entry.out;
    case Field::kCurrent:
      return entry.current;
    case Field::kVoltage:
      return entry.voltage;
    case Field::kStatusBit:
      return (entry.status >> bit) & 1;
    case Field::kAlarmFirst:
      return (entry.alarms >> 8) & 0xFF;
    case Field::kAlarmSecond:
      return entry.alarms & 0xFF;
  }
  return -1;
}

// Both ends of the span count. With entries at 100, 200 and 300, a span of 150 to 200 looks at the
// one at 200 only; a span holding no entry gives false, even if the value stood before and after
// it.
bool ValueRecord::Had(int station, Field field, int bit, int64_t value, int64_t fromUs,
                      int64_t toUs) const {
  const auto found = stations_.find(station);
  if (found == stations_.end()) return false;
  const std::vector<RecordEntry>& entries = found->second;
  auto it = std::lower_bound(entries.begin(), entries.end(), fromUs,
                             [](const RecordEntry& e, int64_t t) { return e.timeUs < t; });
  for (; it != entries.end() && it->timeUs <= toUs; ++it)
    if (ValueOf(*it, field, bit) == value) return true;
  return false;
}

const std::vector<RecordEntry>& ValueRecord::Of(int station) const {
  // Static, so the reference returned for an unknown station stays valid after the call.
  static const std::vector<RecordEntry> kNone;
  const auto found = stations_.find(station);
  return found == stations_.end() ? kNone : found->second;
}

size_t ValueRecord::Entries() const {
  size_t count = 0;
  for (const auto& [station, entries] : stations_) count += entries.size();
  return count;
}

}  // namespace kv::soak
