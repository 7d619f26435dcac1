// The default device of addresses without a device part, and the numbers it reads.
#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

#include "base/CountedText.h"
#include "event/DeviceEntries.h"
#include "event/MyEvent.h"
#include "model/BaseFunc.h"
#include "support/AttachedSinkFixture.h"
#include "support/BlockFixture.h"
#include "support/HostDoubles.h"

namespace kv::test {
namespace {

// Both readers accept the same texts. They differ in how they report failure: StrictInteger gives
// no value, while StrToIntOrMinus1 gives -1 and so cannot tell "-1" from an unreadable text.
TEST(StrictInteger, ReadsWhatStrToIntOrMinus1ReadsAndKeepsMinusOne) {
  struct Case {
    const char* text;
    std::optional<int32_t> value;
  };
  // A leading $ means hexadecimal, so "$1A" is 16 + 10 = 26. Hexadecimal does not wrap into
  // negative numbers: "$7FFFFFFF" is the last one read and "$80000000" is refused. Spaces, a
  // second sign and 0x are refused too.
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
    // Folding "no value" into -1 must give exactly what the other reader returns, for good and bad
    // texts alike.
    EXPECT_EQ(StrictInteger(c.text).value_or(-1), StrToIntOrMinus1(c.text));
  }
}

// ReadStation must agree with StrictInteger applied to the text before the first dot, so "3.9"
// reads 3 and "2.0.1" reads 2. The digit counts run past ten, where a number may or may not fit 32
// bits.
TEST(ReadStation, ReadsTheStationPartAsStrictIntegerDoes) {
  const char* const addresses[] = {
      "3",  "007",        "255",        "3.9",        "2.0.1",      "123456789",
      "1.", "1234567890", "2147483647", "2147483648", "9999999999", "+5",
      "-1", "$1F",        "$",          "",           ".5",         "12x",
      "1 ", " 1",         "x.3",        "0000000001", "65535",      "000000000012",
  };
  for (const char* address : addresses) {
    SCOPED_TRACE(address);
    TDeviceEntry entry{};
    WriteCounted(entry.Address, address);
    int32_t station = 0;
    const bool read = ReadStation(entry, station);
    const std::optional<int32_t> strict = StrictInteger(StationText(entry));
    EXPECT_EQ(read, strict.has_value());
    // The station is compared only when the text is readable; after a refusal the test asks
    // nothing of the output argument.
    if (strict) {
      EXPECT_EQ(station, *strict);
    }
  }
  // The loop above only shows that two readers agree. These calls pin plain numbers, so a mistake
  // shared by both would still be noticed.
  const auto digits = [](const char* address) {
    TDeviceEntry entry{};
    WriteCounted(entry.Address, address);
    int32_t station = 0;
    return ReadStation(entry, station) ? std::optional<int32_t>(station) : std::nullopt;
  };
  EXPECT_EQ(digits("3.9"), 3);
  EXPECT_EQ(digits("123456789"), 123456789);
  EXPECT_EQ(digits("2147483647"), 2147483647);
  // One more than the largest 32-bit value: refused, not wrapped.
  EXPECT_EQ(digits("2147483648"), std::nullopt);
  EXPECT_EQ(digits(""), std::nullopt);
}

using DefaultDevice = AttachedSinkTest<TMyEvent>;

// The used entry with the lowest station wins, and on a tie the lower index. One used entry
// without a readable station leaves no default at all, even if another entry is fine.
TEST_F(DefaultDevice, LowestStationOfTheUsedEntries) {
  struct Entry {
    int index;
    const char* address;
    // False leaves the address in place and clears only the type, so the row shows that the type
    // alone decides whether an entry counts.
    bool inUse;
  };
  struct Case {
    const char* name;
    std::vector<Entry> entries;
    int32_t expected;
  };
  // Only stations below 65535 can win, so 70000 loses to 65534 and 65535 alone gives -1. "$10" is
  // 16 and beats 17. The station -1 is a real number and beats 3, so it must not be mistaken for
  // "unreadable".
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
    // Starts each row from a block with no entry in use, or entries of the row before would join
    // the search.
    FillDefaultBlock(Block());
    for (const Entry& e : c.entries) {
      UseEntry(Block(), e.index, DeviceTypeA500, e.address);
      if (!e.inUse) Block().Devices[e.index].TypeIndex = DeviceTypeNone;
    }
    EXPECT_EQ(sink->FindDefaultDevice(), c.expected);
  }
}

// The search asks only whether an entry is in use, not whether its type is known: station 2 beats
// 3 although type 9 cannot be bound.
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

// The plain search over the whole block, as the default device is defined.
int32_t SearchedDefault(const TPDB& block) {
  // Together with the strict comparison below, this start value keeps out stations of 65535 and
  // above.
  int32_t lowest = 65535;
  int32_t best = -1;
  for (int32_t index = 0; index < kDeviceCount; ++index) {
    const TDeviceEntry& entry = block.Devices[index];
    if (entry.TypeIndex == DeviceTypeNone) continue;
    const std::optional<int32_t> station = StrictInteger(StationText(entry));
    // Gives up at once, even if a good entry was already found: "3" followed by "x" answers -1.
    if (!station) return -1;
    // Strictly lower, so that the first of several equal stations keeps its place.
    if (*station < lowest) {
      lowest = *station;
      best = index;
    }
  }
  return best;
}

// The sink keeps its answer between searches; the block changes under it in every way that
// matters and in ways that do not, and every answer must be the search's over the block as it
// is at that call.
TEST_F(DefaultDevice, EveryAnswerIsTheSearchOverTheBlockAsItIsNow) {
  // The texts vary in digit count, leading zeros and position of the dot: "0000003", "00000003"
  // and "000000003" all read 3 at lengths 7, 8 and 9, so a sink that compares only part of a text
  // would be caught.
  static const char* const kAddresses[] = {
      "1",          "2",
      "7",          "07",
      "0",          "3.9",
      "12x",        "",
      "1234567",    "12345678",
      "123456789",  "00000000012",
      "0000003",    "00000003",
      "000000003",  "4294967296",
      "$1F",        "+5",
      "-1",         "9.1234567",
      "000000000.", "0000000000000000000000000000000000000000000000001",
  };
  // The fixed seed repeats the same steps on each run, so a reported step number can be reached
  // again. Another standard library may turn the same seed into other picks.
  std::mt19937 random(24);
  // Gives 0 to count - 1. The count must be at least 1, because 0 - 1 wraps round to the largest
  // size_t.
  const auto pick = [&](size_t count) {
    return static_cast<size_t>(std::uniform_int_distribution<size_t>(0, count - 1)(random));
  };
  FillDefaultBlock(Block());
  // Entry n starts with station 10 + n, so entry 0 is the first default and every entry is
  // readable.
  for (int index = 0; index < kDeviceCount; ++index)
    UseEntry(Block(), index, DeviceTypeA500, std::to_string(10 + index));
  int answered = 0;
  for (int step = 0; step < 4000; ++step) {
    // One step in four goes to the first three entries, where the odd texts live; the others fall
    // anywhere in the block.
    const auto index = static_cast<int>(pick(4) == 0 ? pick(3) : pick(kDeviceCount));
    TDeviceEntry& entry = Block().Devices[index];
    // Values 0 to 4 aim at one field of the entry; 5 touches nothing, so the sink has to give the
    // same answer twice.
    switch (pick(6)) {
      case 0:  // odd texts only in the first entries, so that unreadable ones do not pile up
        WriteCounted(entry.Address, index < 3 && pick(2) == 0
                                        ? std::string(kAddresses[pick(std::size(kAddresses))])
                                        : std::to_string(pick(300)));
        break;
      case 1:
        // Taking an entry out of use keeps its address, so an unreadable text can leave the search
        // and later return to it.
        entry.TypeIndex = entry.TypeIndex == DeviceTypeNone ? DeviceTypeA500 : DeviceTypeNone;
        break;
      case 2:  // a character of the field past the address's length
        // With a full field there is nothing past the address, and pick would be called with 0.
        if (entry.Address.Length < sizeof entry.Address.Text)
          entry.Address
              .Text[entry.Address.Length + pick(sizeof entry.Address.Text - entry.Address.Length)] =
              'x';
        break;
      case 3:  // the address's last character, to a letter or a digit
        // An empty address has no last character. Where the address has a dot, the change falls
        // behind it and the station stays as it was.
        if (entry.Address.Length > 0)
          entry.Address.Text[entry.Address.Length - 1] = index < 3 && pick(2) == 0 ? 'x' : '1';
        break;
      case 4:  // what the binding writes, which no search reads
        entry.AddressValue = static_cast<int32_t>(pick(300));
        break;
      default:  // nothing: the kept answer
        break;
    }
    const int32_t expected = SearchedDefault(Block());
    // Entry 0 is a valid answer, so the test is for 0 and above; only -1 means no default.
    answered += expected >= 0;
    // Stops at the first difference, since the message then names the very step whose change the
    // sink missed.
    ASSERT_EQ(sink->FindDefaultDevice(), expected) << "step " << step << ", entry " << index;
  }
  // The changes leave a default device most of the time, and none now and then.
  EXPECT_GT(answered, 2000);
  // At least 101 of the 4000 steps must end without a default, or that outcome would hardly be
  // tested.
  EXPECT_LT(answered, 3900);
}

}  // namespace
}  // namespace kv::test
