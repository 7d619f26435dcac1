// The causes the soak finds for the changes of a written value in the simulator's record.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "WriteCheck.h"

namespace kv::soak {
namespace {

// Entries of a station's run command at the given times.
std::vector<RecordEntry> Runs(const std::vector<std::pair<int64_t, int64_t>>& points) {
  std::vector<RecordEntry> entries;
  for (const auto& [at, run] : points) {
    RecordEntry entry;
    entry.timeUs = at;
    entry.run = run;
    entry.set = run * 100;
    entries.push_back(entry);
  }
  return entries;
}

TEST(WriteCheck, FindsTheCauseOfEachChange) {
  struct Case {
    const char* name;
    std::vector<WrittenValue> writes;
    std::vector<ResetSpan> resets;
    int64_t ChangeFigures::*counted;
  };
  // The run command goes from 2 to 4 at 1000 us.
  const Case cases[] = {
      {"acknowledged write in flight", {{4, 900, 1100, true}}, {}, &ChangeFigures::byWrites},
      {"write still pending at the end",
       {{4, 900, INT64_MAX, false}},
       {},
       &ChangeFigures::byWrites},
      {"write in flight, then reported expired",
       {{4, 900, 1100, false}},
       {},
       &ChangeFigures::takenUnacknowledged},
      {"write in flight, then refused",
       {{4, 900, 1100, false, true}},
       {},
       &ChangeFigures::takenThoughRefused},
      {"write reported failed before the change", {{4, 100, 500, false}}, {}, &ChangeFigures::late},
      {"write of another value", {{2, 900, 1100, true}}, {}, &ChangeFigures::unexplained},
      {"write asked after the change", {{4, 1001, 1100, true}}, {}, &ChangeFigures::unexplained},
      {"a reset does not set the run command to 4",
       {},
       {{950, 960, false}},
       &ChangeFigures::unexplained},
  };
  for (const Case& c : cases) {
    std::vector<std::string> notes;
    const ChangeFigures figures = CheckChanges(Runs({{0, 2}, {500, 2}, {1000, 4}, {1500, 4}}),
                                               Field::kRun, c.writes, c.resets, notes);
    EXPECT_EQ(figures.changes, 1) << c.name;
    EXPECT_EQ(figures.*c.counted, 1) << c.name;
    const bool noted = c.counted != &ChangeFigures::byWrites;
    EXPECT_EQ(notes.size(), noted ? 1u : 0u) << c.name;
  }
}

TEST(WriteCheck, ResetsExplainWhatTheyLeave) {
  struct Case {
    const char* name;
    Field field;
    ResetSpan reset;
    int64_t ChangeFigures::*counted;
  };
  // Run command 2 (set 200) until 500 us, then 0 (set 0) from 1000 us.
  const Case cases[] = {
      {"reset clears the run command", Field::kRun, {600, 700, false}, &ChangeFigures::byResets},
      {"restart while a write of the value expires",
       Field::kRun,
       {600, 1100, true},
       &ChangeFigures::byResets},
      {"reset keeps the set frequency",
       Field::kSet,
       {600, 700, false},
       &ChangeFigures::unexplained},
      {"restart clears the set frequency", Field::kSet, {600, 700, true}, &ChangeFigures::byResets},
      {"reset before the entry ahead of the change",
       Field::kRun,
       {100, 200, false},
       &ChangeFigures::unexplained},
      {"reset after the change", Field::kRun, {1200, 1300, true}, &ChangeFigures::unexplained},
  };
  for (const Case& c : cases) {
    std::vector<std::string> notes;
    const ChangeFigures figures =
        CheckChanges(Runs({{0, 2}, {500, 2}, {1000, 0}}), c.field, {}, {c.reset}, notes);
    EXPECT_EQ(figures.changes, 1) << c.name;
    EXPECT_EQ(figures.*c.counted, 1) << c.name;
  }
}

// The restarted server's first entry shows the run command stopped; a stop asked while it was
// down and expired just after it came back did not cause that.
TEST(WriteCheck, RestartExplainsBeforeAnExpiredWrite) {
  const std::vector<WrittenValue> expired = {{0, 550, 1050, false}};
  std::vector<std::string> notes;
  const ChangeFigures figures = CheckChanges(Runs({{0, 2}, {500, 2}, {1000, 0}}), Field::kRun,
                                             expired, {{600, 1100, true}}, notes);
  EXPECT_EQ(figures.byResets, 1);
  EXPECT_EQ(figures.takenUnacknowledged, 0);
  EXPECT_TRUE(notes.empty());
}

// A late write is found even when another write of the same tag was acknowledged meanwhile.
TEST(WriteCheck, LateWriteAmongGoodOnes) {
  const std::vector<WrittenValue> writes = {
      {4, 100, 300, false}, {2, 400, 600, true}, {0, 1400, 1600, true}};
  std::vector<std::string> notes;
  const ChangeFigures figures =
      CheckChanges(Runs({{0, 0}, {500, 2}, {1000, 4}, {1500, 0}}), Field::kRun, writes, {}, notes);
  EXPECT_EQ(figures.changes, 3);
  EXPECT_EQ(figures.byWrites, 2);
  EXPECT_EQ(figures.late, 1);
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_EQ(notes[0], "late write: to 4 at 1000 us");
}

}  // namespace
}  // namespace kv::soak
