// The default device of addresses without a device part, and the numbers it reads.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "event/DeviceEntries.h"
#include "event/MyEvent.h"
#include "model/BaseFunc.h"
#include "support/AttachedSinkFixture.h"
#include "support/BlockFixture.h"
#include "support/HostDoubles.h"

namespace kv::test {
namespace {

TEST(StrictInteger, ReadsWhatStrToIntOrMinus1ReadsAndKeepsMinusOne) {
  struct Case {
    const char* text;
    std::optional<int32_t> value;
  };
  const Case cases[] = {
      {"12", 12},
      {"0", 0},
      {"007", 7},
      {"+5", 5},
      {"-7", -7},
      {"-1", -1},
      {"-01", -1},
      {"$1A", 26},
      {"$ff", 255},
      {"2147483647", 2147483647},
      {"-2147483648", INT32_MIN},
      {"$7FFFFFFF", 2147483647},
      {"", std::nullopt},
      {"-", std::nullopt},
      {"$", std::nullopt},
      {"1A", std::nullopt},
      {" 1", std::nullopt},
      {"1 ", std::nullopt},
      {"--1", std::nullopt},
      {"-+1", std::nullopt},
      {"+-1", std::nullopt},
      {"$-1", std::nullopt},
      {"$+1", std::nullopt},
      {"2147483648", std::nullopt},
      {"-2147483649", std::nullopt},
      {"$80000000", std::nullopt},
      {"$FFFFFFFF", std::nullopt},
      {"99999999999999999999999", std::nullopt},
      {"0x10", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(StrictInteger(c.text), c.value);
    EXPECT_EQ(StrictInteger(c.text).value_or(-1), StrToIntOrMinus1(c.text));
  }
}

using DefaultDevice = AttachedSinkTest<TMyEvent>;

TEST_F(DefaultDevice, LowestStationOfTheUsedEntries) {
  struct Entry {
    int index;
    const char* address;
    bool inUse;
  };
  struct Case {
    const char* name;
    std::vector<Entry> entries;
    int32_t expected;
  };
  const Case cases[] = {
      {"none in use", {}, -1},
      {"lowest first", {{0, "3", true}, {1, "5", true}}, 0},
      {"lowest later", {{0, "5", true}, {1, "3", true}, {200, "4", true}}, 1},
      {"tie: lower entry", {{3, "7", true}, {9, "7", true}}, 3},
      {"part before the dot", {{0, "3.9", true}, {1, "2.0", true}}, 1},
      {"unused entries skipped", {{0, "3", true}, {1, "1", false}, {2, "x", false}}, 0},
      {"hexadecimal", {{0, "$10", true}, {1, "17", true}}, 0},
      {"minus one is a number", {{0, "3", true}, {1, "-1", true}}, 1},
      {"65535 never chosen", {{0, "65535", true}}, -1},
      {"below 65535 chosen", {{0, "70000", true}, {5, "65534", true}}, 5},
      {"last entry", {{255, "0", true}}, 255},
      {"not a number", {{0, "3", true}, {1, "x", true}}, -1},
      {"empty", {{0, "3", true}, {7, "", true}}, -1},
      {"empty before the dot", {{0, "3", true}, {1, ".5", true}}, -1},
      {"out of range", {{0, "3", true}, {1, "4294967296", true}}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FillDefaultBlock(Block());
    for (const Entry& e : c.entries) {
      UseEntry(Block(), e.index, DeviceTypeA500, e.address);
      if (!e.inUse) Block().Devices[e.index].TypeIndex = DeviceTypeNone;
    }
    EXPECT_EQ(sink->FindDefaultDevice(), c.expected);
  }
}

TEST_F(DefaultDevice, UsedEntryOfAnUnknownTypeCounts) {
  UseEntry(Block(), 0, DeviceTypeA500, "3");
  UseEntry(Block(), 1, DeviceTypeA500, "2");
  Block().Devices[1].TypeIndex = 9;
  EXPECT_EQ(sink->FindDefaultDevice(), 1);
  // ... and binding then refuses it, so the default address is invalid.
  FakeTag tag("STS3");
  Bool16 valid = kTrue16;
  EXPECT_EQ(Event()->CheckTag(&tag, &valid), 1);
  EXPECT_EQ(tag.deviceIndex, 1);
}

}  // namespace
}  // namespace kv::test
