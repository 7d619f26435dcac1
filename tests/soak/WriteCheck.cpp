// Finding the cause of each change of a written value in the record.
#include "WriteCheck.h"

#include <algorithm>

namespace kv::soak {
namespace {

// Reported failed for good; a write still pending at the end is not.
bool Failed(const WrittenValue& write) {
  return !write.acknowledged && write.settledUs != INT64_MAX;
}

// What a reset leaves in the field, when it changes it at all.
bool ResetLeaves(Field field, const ResetSpan& reset, int64_t value) {
  // Either kind of reset clears the run command, but only a restart clears the set frequency.
  if (field == Field::kRun) return value == 0;
  return reset.restart && value == 0;
}

// Finds a write of `value` whose time from asking to settling includes `at`, both ends counted.
// One that did not fail is returned at once; a failed one is kept only as a fallback, so it never
// hides a good write later in the list. The result points into `writes`.
const WrittenValue* InFlight(const std::vector<WrittenValue>& writes, int64_t value, int64_t at) {
  const WrittenValue* found = nullptr;
  for (const WrittenValue& write : writes) {
    if (write.value != value || write.askedUs > at || at > write.settledUs) continue;
    if (!Failed(write)) return &write;
    found = &write;
  }
  return found;
}

// The reset lies somewhere in its span and the change somewhere between the two entries, so an
// overlap is enough. For entries at 500 and 1000, a reset from 600 to 700 fits, while one from 100
// to 200 ended before the value was last seen unchanged.
bool ByReset(const std::vector<ResetSpan>& resets, Field field, const RecordEntry& before,
             const RecordEntry& after, int64_t value) {
  return std::any_of(resets.begin(), resets.end(), [&](const ResetSpan& reset) {
    return before.timeUs <= reset.toUs && after.timeUs >= reset.fromUs &&
           ResetLeaves(field, reset, value);
  });
}

// Strictly before `at`: a write settled at that very moment still counts as in flight in InFlight.
bool FailedBefore(const std::vector<WrittenValue>& writes, int64_t value, int64_t at) {
  return std::any_of(writes.begin(), writes.end(), [&](const WrittenValue& write) {
    return Failed(write) && write.value == value && write.settledUs < at;
  });
}

}  // namespace

// Each counter is added by hand, so a new one must be added here too or it drops out of the sums.
ChangeFigures& ChangeFigures::operator+=(const ChangeFigures& other) {
  changes += other.changes;
  byWrites += other.byWrites;
  byResets += other.byResets;
  takenThoughRefused += other.takenThoughRefused;
  takenUnacknowledged += other.takenUnacknowledged;
  late += other.late;
  unexplained += other.unexplained;
  return *this;
}

// Each change lands in exactly one of the six causes, so these add up to `changes`. The order of
// the tests decides between causes that both fit: a good write, a reset, a failed write in flight,
// then a late one. The first entry is only a baseline, so fewer than two entries give all zeros.
ChangeFigures CheckChanges(const std::vector<RecordEntry>& entries, Field field,
                           const std::vector<WrittenValue>& writes,
                           const std::vector<ResetSpan>& resets, std::vector<std::string>& notes) {
  ChangeFigures figures;
  for (size_t i = 1; i < entries.size(); ++i) {
    const RecordEntry& before = entries[i - 1];
    const RecordEntry& after = entries[i];
    const int64_t value = ValueOf(after, field, 0);
    // A write of the value already held leaves no change and is not judged here.
    if (value == ValueOf(before, field, 0)) continue;
    ++figures.changes;
    const WrittenValue* write = InFlight(writes, value, after.timeUs);
    if (write && !Failed(*write)) {
      ++figures.byWrites;
      continue;
    }
    // A restart or reset that leaves the value explains it before a write that failed.
    if (ByReset(resets, field, before, after, value)) {
      ++figures.byResets;
      continue;
    }
    if (write) {
      ++(write->refused ? figures.takenThoughRefused : figures.takenUnacknowledged);
      notes.push_back(
          std::string(write->refused ? "taken though refused" : "taken unacknowledged") + ": to " +
          std::to_string(value) + " at " + std::to_string(after.timeUs) +
          " us, the write asked at " + std::to_string(write->askedUs) +
          " us and reported failed at " + std::to_string(write->settledUs) + " us");
      continue;
    }
    // Reached only when no write of the value was in flight. A write of 4 that failed at 300 makes
    // a change to 4 at 1000 late; with no such earlier failure it is unexplained.
    const bool late = FailedBefore(writes, value, after.timeUs);
    ++(late ? figures.late : figures.unexplained);
    notes.push_back(std::string(late ? "late write: " : "unexplained change: ") + "to " +
                    std::to_string(value) + " at " + std::to_string(after.timeUs) + " us");
  }
  return figures;
}

}  // namespace kv::soak
