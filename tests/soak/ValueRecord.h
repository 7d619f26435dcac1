// The simulator's record of its stations' values: one entry each time a station took a request,
// with the time on the steady clock. What the host read is checked against it.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace kv::soak {

// What a tag reads, by the record's field.
enum class Field {
  kMode,
  kRun,
  kSet,
  kOut,
  kCurrent,
  kVoltage,
  kStatusBit,
  kAlarmFirst,
  kAlarmSecond
};

struct RecordEntry {
  int64_t timeUs = 0;
  int64_t mode = 0, run = 0, set = 0, out = 0, current = 0, voltage = 0, status = 0, alarms = 0;
};

class ValueRecord {
 public:
  // Reads the file the simulator's "record FILE" wrote; throws std::runtime_error naming a line
  // it cannot read.
  explicit ValueRecord(const std::string& path);
  // The files of one line, one per run of its simulator, as one record.
  explicit ValueRecord(const std::vector<std::string>& paths);

  // Whether station `station` had `value` in `field` (bit `bit` of the status) when it took a
  // request between `fromUs` and `toUs`.
  bool Had(int station, Field field, int bit, int64_t value, int64_t fromUs, int64_t toUs) const;
  size_t Entries() const;
  // A station's entries in time order; none for a station never recorded.
  const std::vector<RecordEntry>& Of(int station) const;

 private:
  void Read(const std::string& path);
  void Sort();

  std::map<int, std::vector<RecordEntry>> stations_;
};

int64_t ValueOf(const RecordEntry& entry, Field field, int bit);

}  // namespace kv::soak
