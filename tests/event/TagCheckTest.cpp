// Tag address checks: what a checked address stores on the tag, and when it is refused.
#include <gtest/gtest.h>

#include "event/MyEvent.h"
#include "support/AttachedSinkFixture.h"
#include "support/BlockFixture.h"
#include "support/HostDoubles.h"
#include "support/RecordedCalls.h"
#include "support/SinkFixture.h"

namespace kv::test {
namespace {

constexpr int32_t kNone = -1;  // a value never stored reads -1 (access: never set)

struct Checked {
  int32_t result;
  Bool16 valid;
};

Checked CheckThrough(IDrEvent* event, FakeTag& tag) {
  Checked checked{99, 7};
  checked.result = event->CheckTag(&tag, &checked.valid);
  return checked;
}

// Entry 0 at station 3, entry 1 at station 5, entry 2 not in use, entry 3 at "7.2".
class TagCheck : public AttachedSinkTest<TMyEvent> {
 protected:
  TagCheck() {
    UseEntry(Block(), 0, 1, "3");
    UseEntry(Block(), 1, 2, "5");
    UseEntry(Block(), 2, 1, "1");
    Block().Devices[2].TypeIndex = 0;
    UseEntry(Block(), 3, 3, "7.2");
  }

  // Read by value: the field is not aligned inside the packed block.
  int32_t StoredStation(int entry) { return Block().Devices[entry].AddressValue; }
};

TEST_F(TagCheck, StoresWhatTheAddressSays) {
  struct Case {
    const char* address;
    bool valid;
    int32_t item;
    const char* name;
    int32_t access;
    int32_t device;
    int32_t level0;
    int32_t level1;
    int32_t station;
    int32_t type;
  };
  const Case cases[] = {
      {"STS3", true, 7, "STS", 0, 0, 3, kNone, 3, 1},
      {"sts1:3", true, 7, "STS", 0, 1, 3, kNone, 5, 2},
      {"STS3:7", true, 7, "STS", 0, 3, 7, kNone, 7, 3},
      {"STS0", true, 7, "STS", 0, 0, 0, kNone, 3, 1},
      {"MODE1:0", true, 0, "MODE", 2, 1, 0, kNone, 5, 2},
      {"mode0", true, 0, "MODE", 2, 0, 0, kNone, 3, 1},
      {"FRE_OUTPUT0", true, 1, "FRE_OUTPUT", 0, 0, 0, kNone, 3, 1},
      {"Cur_Output0", true, 2, "CUR_OUTPUT", 0, 0, 0, kNone, 3, 1},
      {"VOL_OUTPUT1:0", true, 3, "VOL_OUTPUT", 0, 1, 0, kNone, 5, 2},
      {"FRE_SET0", true, 4, "FRE_SET", 1, 0, 0, kNone, 3, 1},
      {"ALM1", true, 5, "ALM", 0, 0, 1, kNone, 3, 1},
      {"ALM0", true, 5, "ALM", 0, 0, 0, kNone, 3, 1},
      {"POWER0", true, 6, "POWER", 1, 0, 0, kNone, 3, 1},
      {"STS01:07", true, 7, "STS", 0, 1, 7, kNone, 5, 2},
      // An empty second level reads as -1, which is what an absent one reads.
      {"STS3.", true, 7, "STS", 0, 0, 3, kNone, 3, 1},
      // Refused by the range check, after everything before it was stored.
      {"FRE_OUTPUT1", false, 1, "FRE_OUTPUT", 0, 0, 1, kNone, 3, 1},
      {"ALM2", false, 5, "ALM", 0, 0, 2, kNone, 3, 1},
      {"STS8", false, 7, "STS", 0, 0, 8, kNone, 3, 1},
      {"STS-1", false, 7, "STS", 0, 0, -1, kNone, 3, 1},
      {"STS3.0", false, 7, "STS", 0, 0, 3, 0, 3, 1},
      {"STS:", false, 7, "STS", 0, 0, -1, kNone, 3, 1},
      {"STS:3", false, 7, "STS", 0, 0, -1, kNone, 3, 1},
      {"STS3x", false, 7, "STS", 0, 0, -1, kNone, 3, 1},
      // Refused while parsing: no level, or more levels than the tables know.
      {"STS", false, 7, "STS", 0, 0, kNone, kNone, kNone, 0},
      {"STS1:", false, 7, "STS", 0, 1, kNone, kNone, kNone, 0},
      {"STS3.0.1", false, 7, "STS", 0, 0, kNone, kNone, kNone, 0},
      {"STS3.-1.5", false, 7, "STS", 0, 0, kNone, kNone, kNone, 0},
      {"STS1:3.0.0", false, 7, "STS", 0, 1, kNone, kNone, kNone, 0},
      // Refused when binding the device entry.
      {"STS2:3", false, 7, "STS", 0, 2, 3, kNone, kNone, 0},
      {"STS300:3", false, 7, "STS", 0, 300, 3, kNone, kNone, 0},
      {"STS256:3", false, 7, "STS", 0, 256, 3, kNone, kNone, 0},
      {"STS-1:3", false, 7, "STS", 0, -1, 3, kNone, kNone, 0},
      {"STSx:3", false, 7, "STS", 0, -1, 3, kNone, kNone, 0},
      // No item name opens the address.
      {"XYZ0", false, -1, "", kNone, kNone, kNone, kNone, kNone, 0},
      {"COMMLINK1", false, -1, "", kNone, kNone, kNone, kNone, kNone, 0},
      {" STS3", false, -1, "", kNone, kNone, kNone, kNone, kNone, 0},
      {"", false, -1, "", kNone, kNone, kNone, kNone, kNone, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address);
    FakeTag tag(c.address);
    const Checked checked = CheckThrough(Event(), tag);
    EXPECT_EQ(checked.result, c.valid ? 0 : 1);
    EXPECT_EQ(checked.valid, c.valid ? kTrue16 : kFalse16);
    EXPECT_EQ(tag.GetItemIndex(), c.item);
    EXPECT_EQ(tag.itemName(), c.name);
    EXPECT_EQ(tag.access.value_or(kNone), c.access);
    EXPECT_EQ(tag.GetDeviceIndex(), c.device);
    EXPECT_EQ(tag.GetSubAddress(0), c.level0);
    EXPECT_EQ(tag.GetSubAddress(1), c.level1);
    EXPECT_EQ(tag.GetDeviceAddress(0), c.station);
    EXPECT_EQ(tag.GetDeviceType(), c.type);
    EXPECT_FALSE(tag.statusTag);
    EXPECT_EQ(tag.itemFlag, c.valid ? std::optional<bool>(true) : std::nullopt);
  }
}

TEST_F(TagCheck, StoresInTheOrderOfTheChecks) {
  FakeTag tag("STS1:4");
  ASSERT_EQ(CheckThrough(Event(), tag).result, 0);
  const std::vector<std::string> expected = {
      "SetItemIndex 7",    "SetItemName STS",      "SetAccess 0",     "SetDeviceIndex 1",
      "SetSubAddress 0 4", "SetDeviceAddress 0 5", "SetDeviceType 2", "SetItemFlag -1"};
  EXPECT_EQ(CallsStartingWith(tag.calls, "Set"), expected);
}

TEST_F(TagCheck, MatchItemLooksTheTemplateUpByTheNameReadBack) {
  FakeTag tag("fre_set0");
  ASSERT_TRUE(sink->MatchItem(&tag));
  const std::vector<std::string> expected = {"GetAddress", "SetItemIndex 4", "SetItemName FRE_SET",
                                             "GetItemName", "SetAccess 1"};
  EXPECT_EQ(tag.calls, expected);
}

TEST_F(TagCheck, StationGoesIntoTheSinksCopyOfTheEntry) {
  Block().Devices[1].AddressValue = 0x5A5A;
  FakeTag tag("sts1:3");
  ASSERT_EQ(CheckThrough(Event(), tag).result, 0);
  EXPECT_EQ(StoredStation(1), 5);
  EXPECT_EQ(StoredStation(0), 0);

  // Each check binds again.
  UseEntry(Block(), 1, 2, "6");
  FakeTag again("sts1:3");
  ASSERT_EQ(CheckThrough(Event(), again).result, 0);
  EXPECT_EQ(again.GetDeviceAddress(0), 6);
  EXPECT_EQ(StoredStation(1), 6);
}

TEST_F(TagCheck, WithoutAnyEntryInUse) {
  for (TDeviceEntry& entry : Block().Devices) entry.TypeIndex = 0;
  FakeTag defaulted("STS3");
  EXPECT_EQ(CheckThrough(Event(), defaulted).result, 1);
  EXPECT_EQ(defaulted.GetDeviceIndex(), -1);
  EXPECT_TRUE(defaulted.subAddresses.empty());
  EXPECT_FALSE(sink->ParseAddress(&defaulted));

  FakeTag explicitEntry("STS0:3");
  EXPECT_EQ(CheckThrough(Event(), explicitEntry).result, 1);
  EXPECT_TRUE(sink->ParseAddress(&explicitEntry));
  EXPECT_FALSE(sink->BindDevice(&explicitEntry));
  EXPECT_EQ(explicitEntry.GetDeviceIndex(), 0);
  EXPECT_FALSE(WasCalled(explicitEntry.calls, "SetDeviceAddress"));
}

TEST_F(TagCheck, AnEntryAddressThatIsNoNumberLeavesNoDefaultDevice) {
  for (const char* address : {"x", "", ".5", "3a"}) {
    SCOPED_TRACE(address);
    UseEntry(Block(), 9, 1, address);
    FakeTag defaulted("STS3");
    EXPECT_EQ(CheckThrough(Event(), defaulted).result, 1);
    EXPECT_EQ(defaulted.GetDeviceIndex(), -1);
    FakeTag explicitEntry("STS1:3");
    EXPECT_EQ(CheckThrough(Event(), explicitEntry).result, 0);
  }
}

TEST_F(TagCheck, StationMustLieInTheTypesRange) {
  struct Case {
    const char* address;
    int32_t station;  // -1: refused
  };
  const Case cases[] = {
      {"0", 0},     {"255", 255}, {"$FF", 255}, {"12.3", 12}, {"007", 7},  {"256", -1},
      {"$101", -1}, {"-1", -1},   {"x", -1},    {"", -1},     {".12", -1}, {"4294967297", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address);
    UseEntry(Block(), 8, 3, c.address);
    Block().Devices[8].AddressValue = 0x5A5A;
    FakeTag tag("STS8:1");
    const Checked checked = CheckThrough(Event(), tag);
    if (c.station >= 0) {
      EXPECT_EQ(checked.result, 0);
      EXPECT_EQ(tag.GetDeviceAddress(0), c.station);
      EXPECT_EQ(tag.GetDeviceType(), 3);
      EXPECT_EQ(StoredStation(8), c.station);
    } else {
      EXPECT_EQ(checked.result, 1);
      EXPECT_EQ(checked.valid, kFalse16);
      EXPECT_FALSE(WasCalled(tag.calls, "SetDeviceAddress"));
      EXPECT_FALSE(WasCalled(tag.calls, "SetDeviceType"));
      EXPECT_EQ(StoredStation(8), 0x5A5A);
    }
  }
}

TEST_F(TagCheck, EntryOfAnUnknownTypeIsRefused) {
  for (uint8_t type : {uint8_t{4}, uint8_t{255}}) {
    SCOPED_TRACE(type);
    Block().Devices[1].TypeIndex = type;
    FakeTag tag("STS1:3");
    EXPECT_EQ(CheckThrough(Event(), tag).result, 1);
    EXPECT_FALSE(WasCalled(tag.calls, "SetDeviceType"));
  }
}

TEST_F(TagCheck, CheckRangeWithoutATypeOrItemRefuses) {
  struct Case {
    const char* name;
    int32_t type;
    int32_t item;
  };
  const Case cases[] = {{"no type", 0, 7}, {"type 4", 4, 7}, {"no item", 1, -1}, {"item 8", 1, 8}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeTag tag;
    tag.deviceType = c.type;
    tag.itemIndex = c.item;
    tag.subAddresses[0] = 0;
    EXPECT_FALSE(sink->CheckRange(&tag));
  }
}

TEST_F(TagCheck, BadInputNeverLeavesTheInterface) {
  Bool16 valid = kTrue16;
  EXPECT_EQ(Event()->CheckTag(nullptr, &valid), 1);
  EXPECT_EQ(valid, kFalse16);

  FakeTag tag("STS3");
  EXPECT_EQ(Event()->CheckTag(&tag, nullptr), 0);

  // A character the code page cannot carry, a lone surrogate, a zero code unit in the level.
  const WideText odds[] = {WideAscii("STS3") + OleChar(0xD83D) + OleChar(0xDE00),
                           WideAscii("STS") + OleChar(0xD800) + OleChar('3'),
                           WideAscii("STS3") + OleChar(0)};
  for (const WideText& address : odds) {
    FakeTag odd;
    odd.address = address;
    valid = kTrue16;
    EXPECT_EQ(Event()->CheckTag(&odd, &valid), 1);
    EXPECT_EQ(valid, kFalse16);
  }

  FakeTag longOne("STS" + std::string(100000, '1'));
  EXPECT_EQ(Event()->CheckTag(&longOne, &valid), 1);
}

TEST_F(TagCheck, AcceptedTagCarriesWhatTheRequestBuilderReads) {
  FakeTag tag("ALM1:1");
  ASSERT_EQ(CheckThrough(Event(), tag).result, 0);
  ITag* host = &tag;
  EXPECT_EQ(host->GetItemIndex(), 5);
  EXPECT_EQ(host->GetDeviceAddress(0), 5);
  EXPECT_EQ(host->GetSubAddress(0), 1);
  EXPECT_EQ(host->GetDeviceType(), 2);
}

using UnattachedSink = SinkTest;

TEST_F(UnattachedSink, BindsNoDevice) {
  UseEntry(sink->PDB(), 0, 1, "3");
  FakeTag tag("STS0:3");
  Bool16 valid = kTrue16;
  EXPECT_EQ(Event()->CheckTag(&tag, &valid), 1);
  EXPECT_EQ(valid, kFalse16);
  EXPECT_TRUE(sink->ParseAddress(&tag));
  EXPECT_FALSE(sink->BindDevice(&tag));
}

}  // namespace
}  // namespace kv::test
