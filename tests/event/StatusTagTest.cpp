// Link-status tags: recognised by name, marked on the tag, never checked as inverter items.
#include <gtest/gtest.h>

#include "event/MyEvent.h"
#include "support/AttachedSinkFixture.h"
#include "support/BlockFixture.h"
#include "support/HostDoubles.h"
#include "support/RecordedCalls.h"

namespace kv::test {
namespace {

// Exercises the first branch of CheckTag, which picks out link-status addresses before the
// ordinary item checks. One group runs whole addresses through CheckTag and looks at what ends up
// on the tag. Another calls CheckStatusTag directly, where its return value and the order of the
// setter calls can be seen. The result and the valid flag are separate answers: 0 means the
// address was recognised as a status tag, even when valid comes back false because the device
// entry is missing or not in use.
constexpr int32_t kNone = -1;

// Entry 4 in use (the default device), entry 6 not in use.
class StatusTag : public AttachedSinkTest<TMyEvent> {
 protected:
  StatusTag() {
    UseEntry(Block(), 4, DeviceTypeA500, "9");
    UseEntry(Block(), 6, DeviceTypeE500, "1");
    // Entry 6 keeps its address "1", lower than the "9" of entry 4. That entry 4 is still the
    // default shows that a type of DeviceTypeNone takes an entry out of the choice whatever its
    // address.
    Block().Devices[6].TypeIndex = DeviceTypeNone;
  }
};

// "DEVICELINK4:" names entry 4, which is in use, so it is valid. "DEVICELINK6:" gets the same
// marks and stores index 6, but is invalid because that entry has no type. An unreadable number
// leaves the index at -1.
TEST_F(StatusTag, MarksAndValidity) {
  struct Case {
    const char* address;
    bool valid;
    const char* name;  // empty: nothing marked
    int32_t access;
    int32_t device;
  };
  const Case cases[] = {
      {"COMMLINK", true, "COMMLINK", AccessRead, 4},
      {"commlink", true, "COMMLINK", AccessRead, 4},
      {"CommLink", true, "COMMLINK", AccessRead, 4},
      {"ENCOMMLINK", true, "ENCOMMLINK", AccessReadWrite, 4},
      {"enCommLink", true, "ENCOMMLINK", AccessReadWrite, 4},
      {"DEVICELINK4:", true, "DEVICELINK", AccessRead, 4},
      {"devicelink04:", true, "DEVICELINK", AccessRead, 4},
      {"ENDEVICELINK4:", true, "ENDEVICELINK", AccessReadWrite, 4},
      {"EnDeviceLink4:", true, "ENDEVICELINK", AccessReadWrite, 4},
      {"DEVICELINK6:", false, "DEVICELINK", AccessRead, 6},
      {"DEVICELINK255:", false, "DEVICELINK", AccessRead, 255},
      {"DEVICELINK300:", false, "DEVICELINK", AccessRead, 300},
      {"ENDEVICELINK6:", false, "ENDEVICELINK", AccessReadWrite, 6},
      // No number before the colon, or one that is not a number.
      {"DEVICELINK:", false, "DEVICELINK", AccessRead, kNone},
      {"DEVICELINKx:", false, "DEVICELINK", AccessRead, kNone},
      {"DEVICELINK-1:", false, "DEVICELINK", AccessRead, kNone},
      {"DEVICELINK4::", false, "DEVICELINK", AccessRead, kNone},
      {"ENDEVICELINK:", false, "ENDEVICELINK", AccessReadWrite, kNone},
      // The number is read where it follows a leading name.
      {"XDEVICELINK4:", false, "DEVICELINK", AccessRead, kNone},
      // No closing colon: recognised, nothing marked.
      {"DEVICELINK4", false, "", kNone, kNone},
      {"ENDEVICELINK4", false, "", kNone, kNone},
      {"DEVICELINK", false, "", kNone, kNone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address);
    FakeTag tag(c.address);
    // 7 is neither kTrue16 nor kFalse16, so a flag that was never written fails the comparison
    // below.
    Bool16 valid = 7;
    EXPECT_EQ(Event()->CheckTag(&tag, &valid), 0) << "a status tag is always recognised";
    EXPECT_EQ(valid, c.valid ? kTrue16 : kFalse16);
    const bool marked = *c.name != '\0';
    EXPECT_EQ(tag.statusTag, marked);
    EXPECT_EQ(tag.itemName(), c.name);
    // The access is optional on the tag; reading an unset one as -1 lets the unmarked rows share
    // the same comparison.
    EXPECT_EQ(tag.access.value_or(kNone), c.access);
    EXPECT_EQ(tag.deviceIndex, c.device);
    // The ordinary checks never run for a status tag.
    EXPECT_FALSE(WasCalled(tag.calls, "SetItemIndex"));
    EXPECT_FALSE(WasCalled(tag.calls, "SetSubAddress"));
    EXPECT_FALSE(WasCalled(tag.calls, "SetDeviceAddress"));
    EXPECT_FALSE(WasCalled(tag.calls, "SetDeviceType"));
    EXPECT_FALSE(WasCalled(tag.calls, "SetItemFlag"));
  }
}

// The setter order differs between the four names, so the log is compared as a sequence. COMMLINK
// stores the status mark before the access, ENCOMMLINK the other way round, and the two device
// forms store the name after both. The device index comes last in each.
TEST_F(StatusTag, MarkOrder) {
  struct Case {
    const char* address;
    std::vector<std::string> setters;
  };
  const Case cases[] = {
      {"COMMLINK", {"SetItemName COMMLINK", "SetStatusTag -1", "SetAccess 0", "SetDeviceIndex 4"}},
      {"ENCOMMLINK",
       {"SetItemName ENCOMMLINK", "SetAccess 2", "SetStatusTag -1", "SetDeviceIndex 4"}},
      {"DEVICELINK4:",
       {"SetStatusTag -1", "SetAccess 0", "SetItemName DEVICELINK", "SetDeviceIndex 4"}},
      {"ENDEVICELINK4:",
       {"SetStatusTag -1", "SetAccess 2", "SetItemName ENDEVICELINK", "SetDeviceIndex 4"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address);
    FakeTag tag(c.address);
    Bool16 valid = kFalse16;
    ASSERT_TRUE(sink->CheckStatusTag(&tag, &valid));
    EXPECT_EQ(CallsStartingWith(tag.calls, "Set"), c.setters);
  }
}

// A false return must leave both flag and tag untouched, because CheckTag goes on to the ordinary
// checks with them. "COMMLINK1" then matches no item there and is refused with 1.
TEST_F(StatusTag, OtherAddressesAreLeftToTheOrdinaryChecks) {
  for (const char* address : {"COMMLINK1", "COMMLINK:", "ENCOMMLINK0", "STS3", "", "LINK4:"}) {
    SCOPED_TRACE(address);
    FakeTag tag(address);
    Bool16 valid = 7;
    EXPECT_FALSE(sink->CheckStatusTag(&tag, &valid));
    EXPECT_EQ(valid, 7) << "the flag is not touched";
    EXPECT_EQ(CallsStartingWith(tag.calls, "Set"), std::vector<std::string>{});
  }
  FakeTag tag("COMMLINK1");
  Bool16 valid = kTrue16;
  EXPECT_EQ(Event()->CheckTag(&tag, &valid), 1);
  EXPECT_EQ(valid, kFalse16);
  EXPECT_FALSE(tag.statusTag);
  EXPECT_EQ(tag.itemIndex, -1);
}

TEST_F(StatusTag, LineStatusStaysValidWithoutADefaultDevice) {
  for (TDeviceEntry& entry : Block().Devices) entry.TypeIndex = DeviceTypeNone;
  for (const char* address : {"COMMLINK", "ENCOMMLINK"}) {
    SCOPED_TRACE(address);
    FakeTag tag(address);
    // The preset 77 shows that -1 is really written when there is no default device, not just left
    // over from a new tag.
    tag.deviceIndex = 77;
    Bool16 valid = kFalse16;
    EXPECT_EQ(Event()->CheckTag(&tag, &valid), 0);
    EXPECT_EQ(valid, kTrue16);
    EXPECT_EQ(tag.deviceIndex, -1);
  }
  // A device link does depend on its entry: with entry 4 out of use it is still recognised, but no
  // longer valid.
  FakeTag device("DEVICELINK4:");
  Bool16 valid = kTrue16;
  EXPECT_EQ(Event()->CheckTag(&device, &valid), 0);
  EXPECT_EQ(valid, kFalse16);
}

}  // namespace
}  // namespace kv::test
