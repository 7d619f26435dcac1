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

// Follows an ordinary item address through CheckTag, which works in stages: MatchItem finds the
// item, ParseAddress splits off the device entry and the levels, BindDevice reads the station from
// that entry, and CheckRange tests the level against the device type and item. Each stage stores
// its findings on the tag at once, and a later refusal does not take them back, so the fields left
// on a refused tag show how far it got. The tests compare those fields, the recorded setter calls
// and the sink's device block, and call single stages directly to show which one refuses.
constexpr int32_t kNone = -1;  // a value never stored reads -1 (access: never set)

struct Checked {
  int32_t result;
  Bool16 valid;
};

// Both outputs start at values CheckTag does not produce here, 99 for the result and 7 for the
// flag, so a flag that was not written shows up as a failure.
Checked CheckThrough(IDrEvent* event, FakeTag& tag) {
  Checked checked{99, 7};
  checked.result = event->CheckTag(&tag, &checked.valid);
  return checked;
}

// Entry 0 at station 3, entry 1 at station 5, entry 2 not in use, entry 3 at "7.2".
class TagCheck : public AttachedSinkTest<TMyEvent> {
 protected:
  TagCheck() {
    UseEntry(Block(), 0, DeviceTypeA500, "3");
    UseEntry(Block(), 1, DeviceTypeE500, "5");
    UseEntry(Block(), 2, DeviceTypeA500, "1");
    // Entry 2 has the lowest station, "1", but no type. Addresses without an entry number
    // therefore fall to entry 0 at station 3.
    Block().Devices[2].TypeIndex = DeviceTypeNone;
    // Only the part before the dot counts as the station, so "7.2" binds as 7.
    UseEntry(Block(), 3, DeviceTypeF500, "7.2");
  }

  // Read by value: the field is not aligned inside the packed block.
  int32_t StoredStation(int entry) { return Block().Devices[entry].AddressValue; }
};

// An address is an item name in any case, an optional entry number with a colon, then the level.
// "sts1:3" gives item STS, entry 1 and level 3; the station 5 and the type come from entry 1 of
// the block, not from the text.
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
  // The rows are grouped by the stage that decides them. In "STS:3" the colon has no number before
  // it, so the default entry 0 is used and the level reads -1, which the range check refuses. In
  // "STSx:3" the entry number itself reads -1, the level 3 is still stored, and binding refuses
  // it.
  const Case cases[] = {
      {"STS3", true, ItemSts, "STS", AccessRead, 0, 3, kNone, 3, DeviceTypeA500},
      {"sts1:3", true, ItemSts, "STS", AccessRead, 1, 3, kNone, 5, DeviceTypeE500},
      {"STS3:7", true, ItemSts, "STS", AccessRead, 3, 7, kNone, 7, DeviceTypeF500},
      {"STS0", true, ItemSts, "STS", AccessRead, 0, 0, kNone, 3, DeviceTypeA500},
      {"MODE1:0", true, ItemMode, "MODE", AccessReadWrite, 1, 0, kNone, 5, DeviceTypeE500},
      {"mode0", true, ItemMode, "MODE", AccessReadWrite, 0, 0, kNone, 3, DeviceTypeA500},
      {"FRE_OUTPUT0", true, ItemFreOutput, "FRE_OUTPUT", AccessRead, 0, 0, kNone, 3,
       DeviceTypeA500},
      {"Cur_Output0", true, ItemCurOutput, "CUR_OUTPUT", AccessRead, 0, 0, kNone, 3,
       DeviceTypeA500},
      {"VOL_OUTPUT1:0", true, ItemVolOutput, "VOL_OUTPUT", AccessRead, 1, 0, kNone, 5,
       DeviceTypeE500},
      {"FRE_SET0", true, ItemFreSet, "FRE_SET", AccessWrite, 0, 0, kNone, 3, DeviceTypeA500},
      {"ALM1", true, ItemAlm, "ALM", AccessRead, 0, 1, kNone, 3, DeviceTypeA500},
      {"ALM0", true, ItemAlm, "ALM", AccessRead, 0, 0, kNone, 3, DeviceTypeA500},
      {"POWER0", true, ItemPower, "POWER", AccessWrite, 0, 0, kNone, 3, DeviceTypeA500},
      {"STS01:07", true, ItemSts, "STS", AccessRead, 1, 7, kNone, 5, DeviceTypeE500},
      // An empty second level reads as -1, which is what an absent one reads.
      {"STS3.", true, ItemSts, "STS", AccessRead, 0, 3, kNone, 3, DeviceTypeA500},
      // Refused by the range check, after everything before it was stored.
      {"FRE_OUTPUT1", false, ItemFreOutput, "FRE_OUTPUT", AccessRead, 0, 1, kNone, 3,
       DeviceTypeA500},
      {"ALM2", false, ItemAlm, "ALM", AccessRead, 0, 2, kNone, 3, DeviceTypeA500},
      {"STS8", false, ItemSts, "STS", AccessRead, 0, 8, kNone, 3, DeviceTypeA500},
      {"STS-1", false, ItemSts, "STS", AccessRead, 0, -1, kNone, 3, DeviceTypeA500},
      {"STS3.0", false, ItemSts, "STS", AccessRead, 0, 3, 0, 3, DeviceTypeA500},
      {"STS:", false, ItemSts, "STS", AccessRead, 0, -1, kNone, 3, DeviceTypeA500},
      {"STS:3", false, ItemSts, "STS", AccessRead, 0, -1, kNone, 3, DeviceTypeA500},
      {"STS3x", false, ItemSts, "STS", AccessRead, 0, -1, kNone, 3, DeviceTypeA500},
      // Refused while parsing: no level, or more levels than the tables know.
      {"STS", false, ItemSts, "STS", AccessRead, 0, kNone, kNone, kNone, DeviceTypeNone},
      {"STS1:", false, ItemSts, "STS", AccessRead, 1, kNone, kNone, kNone, DeviceTypeNone},
      {"STS3.0.1", false, ItemSts, "STS", AccessRead, 0, kNone, kNone, kNone, DeviceTypeNone},
      {"STS3.-1.5", false, ItemSts, "STS", AccessRead, 0, kNone, kNone, kNone, DeviceTypeNone},
      {"STS1:3.0.0", false, ItemSts, "STS", AccessRead, 1, kNone, kNone, kNone, DeviceTypeNone},
      // Refused when binding the device entry.
      {"STS2:3", false, ItemSts, "STS", AccessRead, 2, 3, kNone, kNone, DeviceTypeNone},
      {"STS300:3", false, ItemSts, "STS", AccessRead, 300, 3, kNone, kNone, DeviceTypeNone},
      {"STS256:3", false, ItemSts, "STS", AccessRead, 256, 3, kNone, kNone, DeviceTypeNone},
      {"STS-1:3", false, ItemSts, "STS", AccessRead, -1, 3, kNone, kNone, DeviceTypeNone},
      {"STSx:3", false, ItemSts, "STS", AccessRead, -1, 3, kNone, kNone, DeviceTypeNone},
      // No item name opens the address.
      {"XYZ0", false, kNoItem, "", kNone, kNone, kNone, kNone, kNone, DeviceTypeNone},
      {"COMMLINK1", false, kNoItem, "", kNone, kNone, kNone, kNone, kNone, DeviceTypeNone},
      {" STS3", false, kNoItem, "", kNone, kNone, kNone, kNone, kNone, DeviceTypeNone},
      {"", false, kNoItem, "", kNone, kNone, kNone, kNone, kNone, DeviceTypeNone},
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
    // The item flag is set only once all checks have passed; on a refused tag it stays unset
    // rather than false.
    EXPECT_EQ(tag.itemFlag, c.valid ? std::optional<bool>(true) : std::nullopt);
  }
}

// The item comes first, then the entry and level, then the station and type, and the item flag
// last. Setting the flag earlier would leave it on tags that the range check refuses afterwards.
TEST_F(TagCheck, StoresInTheOrderOfTheChecks) {
  FakeTag tag("STS1:4");
  ASSERT_EQ(CheckThrough(Event(), tag).result, 0);
  // For "STS1:4" the 4 is the level from the address, while the 5 is the station that entry 1
  // supplies.
  const std::vector<std::string> expected = {
      "SetItemIndex 7",    "SetItemName STS",      "SetAccess 0",     "SetDeviceIndex 1",
      "SetSubAddress 0 4", "SetDeviceAddress 0 5", "SetDeviceType 2", "SetItemFlag -1"};
  EXPECT_EQ(CallsStartingWith(tag.calls, "Set"), expected);
}

// Getters are part of this comparison, unlike in the test above. GetItemName has to come after
// SetItemName and before SetAccess, since the access is looked up by the name the tag hands back.
TEST_F(TagCheck, MatchItemLooksTheTemplateUpByTheNameReadBack) {
  FakeTag tag("fre_set0");
  ASSERT_TRUE(sink->MatchItem(&tag));
  const std::vector<std::string> expected = {"GetAddress", "SetItemIndex 4", "SetItemName FRE_SET",
                                             "GetItemName", "SetAccess 1"};
  EXPECT_EQ(tag.calls, expected);
}

TEST_F(TagCheck, StationGoesIntoTheSinksCopyOfTheEntry) {
  // A recognisable old value shows that binding overwrites the field. Entry 0, which the address
  // does not name, must keep its 0.
  Block().Devices[1].AddressValue = 0x5A5A;
  FakeTag tag("sts1:3");
  ASSERT_EQ(CheckThrough(Event(), tag).result, 0);
  EXPECT_EQ(StoredStation(1), 5);
  EXPECT_EQ(StoredStation(0), 0);

  // Each check binds again.
  UseEntry(Block(), 1, DeviceTypeE500, "6");
  FakeTag again("sts1:3");
  ASSERT_EQ(CheckThrough(Event(), again).result, 0);
  // The new address "6" replaces the stored 5, so a station bound earlier is not reused when the
  // entry changes.
  EXPECT_EQ(again.GetDeviceAddress(0), 6);
  EXPECT_EQ(StoredStation(1), 6);
}

// Two different stages refuse here. "STS3" needs a default entry, finds none and fails in
// ParseAddress before any level is stored. "STS0:3" names its entry, so parsing succeeds without
// looking at whether the entry is in use, and BindDevice is the one to refuse.
TEST_F(TagCheck, WithoutAnyEntryInUse) {
  for (TDeviceEntry& entry : Block().Devices) entry.TypeIndex = DeviceTypeNone;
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

// One entry in use with an unreadable address is enough to spoil the default, although entries 0,
// 1 and 3 are still good. An address that names its entry does not need the default and goes on
// working.
TEST_F(TagCheck, AnEntryAddressThatIsNoNumberLeavesNoDefaultDevice) {
  for (const char* address : {"x", "", ".5", "3a"}) {
    SCOPED_TRACE(address);
    UseEntry(Block(), 9, DeviceTypeA500, address);
    FakeTag defaulted("STS3");
    EXPECT_EQ(CheckThrough(Event(), defaulted).result, 1);
    EXPECT_EQ(defaulted.GetDeviceIndex(), -1);
    FakeTag explicitEntry("STS1:3");
    EXPECT_EQ(CheckThrough(Event(), explicitEntry).result, 0);
  }
}

// Stations run from 0 to 255 and may be written in hex with a dollar sign, so "$FF" is 255 and
// "$101", which is 257, is refused. "4294967297" is 2^32 + 1: cut to 32 bits it would pass as
// station 1, so it must be refused, not wrapped.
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
    UseEntry(Block(), 8, DeviceTypeF500, c.address);
    // A refused station must leave the block as it was; the preset value makes a stray write
    // visible.
    Block().Devices[8].AddressValue = 0x5A5A;
    // Naming entry 8 matters: an unreadable address in it would leave "STS1" without a default
    // device, and the check would end before binding.
    FakeTag tag("STS8:1");
    const Checked checked = CheckThrough(Event(), tag);
    if (c.station >= 0) {
      EXPECT_EQ(checked.result, 0);
      EXPECT_EQ(tag.GetDeviceAddress(0), c.station);
      EXPECT_EQ(tag.GetDeviceType(), DeviceTypeF500);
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
  // 4 is the first number past DeviceTypeF500, and 255 is the largest the byte can hold.
  for (uint8_t type : {uint8_t{4}, uint8_t{255}}) {
    SCOPED_TRACE(type);
    Block().Devices[1].TypeIndex = type;
    FakeTag tag("STS1:3");
    EXPECT_EQ(CheckThrough(Event(), tag).result, 1);
    EXPECT_FALSE(WasCalled(tag.calls, "SetDeviceType"));
  }
}

// The tag is filled by hand because the earlier stages would not let these types and items
// through. Level 0 is a valid one for STS on an A500, as "STS0" shows above, so it cannot be the
// cause of the refusal. CheckRange has to test both numbers itself, including the values just past
// the end.
TEST_F(TagCheck, CheckRangeWithoutATypeOrItemRefuses) {
  struct Case {
    const char* name;
    int32_t type;
    int32_t item;
  };
  const Case cases[] = {{"no type", DeviceTypeNone, ItemSts},
                        {"type 4", DeviceTypeF500 + 1, ItemSts},
                        {"no item", DeviceTypeA500, kNoItem},
                        {"item 8", DeviceTypeA500, kItemCount}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeTag tag;
    tag.deviceType = c.type;
    tag.itemIndex = c.item;
    tag.subAddresses[0] = 0;
    EXPECT_FALSE(sink->CheckRange(&tag));
  }
}

// Bad pointers and odd text must come back as ordinary results through the interface, with no
// exception or crash. A null tag is refused and still clears the flag; a null flag pointer only
// drops that output, so a good address still returns 0.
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
    // Set again for each address, so that a false left by the one before cannot hide a missing
    // write.
    valid = kTrue16;
    EXPECT_EQ(Event()->CheckTag(&odd, &valid), 1);
    EXPECT_EQ(valid, kFalse16);
  }

  // A level of 100000 digits fits no integer type; it has to end as a plain refusal.
  FakeTag longOne("STS" + std::string(100000, '1'));
  EXPECT_EQ(Event()->CheckTag(&longOne, &valid), 1);
}

TEST_F(TagCheck, AcceptedTagCarriesWhatTheRequestBuilderReads) {
  FakeTag tag("ALM1:1");
  ASSERT_EQ(CheckThrough(Event(), tag).result, 0);
  // Reads go through the ITag interface instead of the double's own fields, the way a caller that
  // knows only the interface gets them.
  ITag* host = &tag;
  EXPECT_EQ(host->GetItemIndex(), ItemAlm);
  EXPECT_EQ(host->GetDeviceAddress(0), 5);
  EXPECT_EQ(host->GetSubAddress(0), 1);
  EXPECT_EQ(host->GetDeviceType(), DeviceTypeE500);
}

using UnattachedSink = SinkTest;

// The block does hold a usable entry 0, so its contents are not the reason for the refusal.
// Parsing needs no device when the entry is named and succeeds; BindDevice fails on a sink that
// has not been attached.
TEST_F(UnattachedSink, BindsNoDevice) {
  UseEntry(sink->PDB(), 0, DeviceTypeA500, "3");
  FakeTag tag("STS0:3");
  Bool16 valid = kTrue16;
  EXPECT_EQ(Event()->CheckTag(&tag, &valid), 1);
  EXPECT_EQ(valid, kFalse16);
  EXPECT_TRUE(sink->ParseAddress(&tag));
  EXPECT_FALSE(sink->BindDevice(&tag));
}

}  // namespace
}  // namespace kv::test
