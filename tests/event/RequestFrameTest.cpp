// Request frames: the read codes, station digits, write values and their field, refusals,
// merging of equal reads and the tag manager the first set-up keeps.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include "base/Error.h"
#include "event/SumCheck.h"
#include "model/ExtDefine.h"
#include "model/VariantNumber.h"
#include "support/LinkFixture.h"

namespace kv::test {
namespace {

// Adds the shared expectation for refused commands to the link fixture.
class Requests : public LinkTest {
 protected:
  // The set-up answers failure and leaves the command without a request and unmarked.
  void ExpectRefusedSetup(FakeTag& tag, FakeCommand& command) {
    // An empty list, so that merging can play no part in the outcome.
    FakeCommandList list;
    EXPECT_EQ(SetupCommand(tag, command, list), 1);
    EXPECT_TRUE(command.requests.empty());
    // The count is normally set before the request, so a zero here shows that the refusal comes
    // before anything is written to the command.
    EXPECT_EQ(command.requestCount, 0);
    EXPECT_FALSE(command.valid.has_value());
  }
};

// Has no integer to round to, so a write of it must be refused.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// clang-format off
const std::string kReadFreOutput =         "\x05" "01" "6F" "5" "12" "\r";
// The sum adds the characters between ENQ and itself and keeps the low byte: 30 + 32 + 36 + 46 +
// 35 = 113 in hexadecimal, so 13.
const std::string kReadFreOutputStation2 = "\x05" "02" "6F" "5" "13" "\r";
// Station 31 is sent as the hexadecimal digits 1F, in upper case.
const std::string kReadStsStation31 =      "\x05" "1F" "7A" "5" "24" "\r";
// clang-format on

size_t CountCalls(const std::vector<std::string>& calls, const std::string& call) {
  // Counts entries that match the whole text, arguments included, so "SetValid 0" does not count
  // "SetValid -1".
  return static_cast<size_t>(std::count(calls.begin(), calls.end(), call));
}

TEST_F(Requests, ReadOfEveryReadableItem) {
  struct Case {
    int32_t item;
    int32_t station;
    // The complete frame, so that code, station digits and sum are checked together. For station
    // 255 the sum is 0x13D, of which 3D is sent.
    std::string request;
  };
  // clang-format off
  const Case cases[] = {
      {ItemMode,      1,   "\x05" "01" "7B" "5" "0F" "\r"},
      {ItemFreOutput, 1,   "\x05" "01" "6F" "5" "12" "\r"},
      {ItemCurOutput, 1,   "\x05" "01" "70" "5" "FD" "\r"},
      {ItemVolOutput, 1,   "\x05" "01" "71" "5" "FE" "\r"},
      {ItemAlm,       1,   "\x05" "01" "74" "5" "01" "\r"},
      {ItemSts,       1,   "\x05" "01" "7A" "5" "0E" "\r"},
      {ItemFreOutput, 10,  "\x05" "0A" "6F" "5" "22" "\r"},
      {ItemFreOutput, 255, "\x05" "FF" "6F" "5" "3D" "\r"},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(ItemNames[c.item]);
    SCOPED_TRACE(c.station);
    FakeTag tag;
    ReadyTag(tag, c.item, c.station);
    FakeCommand command;
    FakeCommandList list;
    ASSERT_EQ(SetupCommand(tag, command, list), 0);
    EXPECT_EQ(command.request(0), c.request);
    // One request only: nothing was stored under a further index.
    EXPECT_EQ(command.requests.size(), 1u);
  }
}

TEST_F(Requests, CountOfOneIsSetBeforeTheOnlyRequest) {
  for (const bool write : {false, true}) {
    SCOPED_TRACE(write ? "write" : "read");
    FakeTag tag;
    ReadyTag(tag, ItemMode, 1);
    // Needed by the write alone; the read round builds its request without it.
    SetVariant(tag.writeValue, IntegerVariant(2));
    FakeCommand command(write);
    // A leftover count that the set-up has to overwrite, not keep.
    command.requestCount = 3;
    FakeCommandList list;
    ASSERT_EQ(SetupCommand(tag, command, list), 0);
    EXPECT_EQ(command.requestCount, 1);
    const auto& calls = command.calls;
    const auto count = std::find(calls.begin(), calls.end(), "SetRequestCount 1");
    const auto request = std::find(calls.begin(), calls.end(), "SetRequest 0");
    const auto valid = std::find(calls.begin(), calls.end(), "SetValid -1");
    // Only this search needs a guard. If one of the other two calls were missing, its iterator
    // would be the end, and a comparison below would fail by itself.
    ASSERT_NE(valid, calls.end());
    EXPECT_LT(count, request);
    EXPECT_LT(request, valid);
  }
}

// Ties go to the even neighbour: 2.5 gives 2 and 3.5 gives 4. The range is judged after rounding,
// so -0.4 becomes 0, 65535.4 becomes FFFF and 254.5 becomes FE for POWER, all still inside their
// fields.
TEST_F(Requests, WriteValuesAreRoundedHalfToEven) {
  struct Case {
    const char* name;
    int32_t item;
    Variant value;
    // The expected digits of the data field: four for MODE and FRE_SET, two for POWER.
    std::string data;
  };
  Case cases[] = {
      {"2.5", ItemMode, RealVariant(2.5), "0002"},
      {"3.5", ItemMode, RealVariant(3.5), "0004"},
      {"0.5", ItemMode, RealVariant(0.5), "0000"},
      {"-0.4", ItemMode, RealVariant(-0.4), "0000"},
      {"2.6", ItemMode, RealVariant(2.6), "0003"},
      {"65535.4", ItemFreSet, RealVariant(65535.4), "FFFF"},
      {"integer", ItemFreSet, IntegerVariant(5000), "1388"},
      {"decimal text", ItemFreSet, TextValue("12.5"), "000C"},
      {"POWER 254.5", ItemPower, RealVariant(254.5), "FE"},
      {"POWER 255", ItemPower, IntegerVariant(255), "FF"},
      {"POWER 0", ItemPower, IntegerVariant(0), "00"},
      {"boolean false", ItemPower, BooleanVariant(false), "00"},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeTag tag;
    ReadyTag(tag, c.item, 1);
    SetVariant(tag.writeValue, c.value);
    FakeCommand command(true);
    FakeCommandList list;
    ASSERT_EQ(SetupCommand(tag, command, list), 0);
    const std::string frame = command.request(0);
    const size_t digits = static_cast<size_t>(WriteDigits[c.item]);
    // The nine fixed characters are ENQ, two for the station, two for the code, the 5, two for the
    // sum and CR. POWER frames are therefore 11 long, the others 13.
    ASSERT_EQ(frame.size(), 9 + digits);
    // The data starts at index 6, after ENQ, station, code and the 5.
    EXPECT_EQ(frame.substr(6, digits), c.data);
    // The sum covers station, code, the 5 and the data, hence 5 + digits characters from index 1.
    // ENQ, the sum itself and CR stay outside it.
    EXPECT_EQ(frame.substr(6 + digits, 2), SumCheck(frame.substr(1, 5 + digits)));
  }
}

// A value the data field cannot hold would be sent as another value and reported written;
// values that do not convert fail the same way.
TEST_F(Requests, WriteValuesOutsideTheirFieldAreRefused) {
  // Rounding comes first here too: 65535.5 goes to the even 65536 and 255.5 to 256, each one past
  // its field, and -0.6 goes to -1. A true boolean converts to -1, as is usual for a VARIANT. Cut
  // to two digits, 258 would go out as 02.
  struct Case {
    const char* name;
    int32_t item;
    Variant value;
  };
  Case cases[] = {
      {"-1", ItemMode, IntegerVariant(-1)},
      {"-0.6", ItemMode, RealVariant(-0.6)},
      {"65536", ItemMode, IntegerVariant(65536)},
      {"65535.5", ItemFreSet, RealVariant(65535.5)},
      {"70000", ItemFreSet, IntegerVariant(70000)},
      {"POWER 256", ItemPower, IntegerVariant(256)},
      {"POWER 258", ItemPower, IntegerVariant(258)},
      {"POWER 255.5", ItemPower, RealVariant(255.5)},
      {"boolean true", ItemPower, BooleanVariant(true)},
      {"not a number", ItemFreSet, RealVariant(kNaN)},
      {"infinity", ItemFreSet, RealVariant(kInfinity)},
      {"minus infinity", ItemFreSet, RealVariant(-kInfinity)},
      {"1e300", ItemFreSet, RealVariant(1e300)},
      {"3e9", ItemFreSet, RealVariant(3e9)},
      {"text", ItemMode, TextValue("fast")},
      {"empty text", ItemMode, TextValue("")},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeTag tag;
    ReadyTag(tag, c.item, 1);
    SetVariant(tag.writeValue, c.value);
    FakeCommand command(true);
    // The command is a write with a known item and station, so the value alone is to blame.
    ExpectRefusedSetup(tag, command);
  }
}

// FRE_SET and POWER can only be written; the outputs, ALM and STS can only be read. kNoItem and
// kItemCount lie outside the item tables, so the item must be checked before it is used as an
// index. A station has two hexadecimal digits, which limits it to 0 to 255.
TEST_F(Requests, CommandsWithoutAnInstructionCodeOrStationAreRefused) {
  struct Case {
    const char* name;
    int32_t item;
    bool write;
    int32_t station;
  };
  const Case cases[] = {
      {"read FRE_SET", ItemFreSet, false, 1},
      {"read POWER", ItemPower, false, 1},
      {"write FRE_OUTPUT", ItemFreOutput, true, 1},
      {"write CUR_OUTPUT", ItemCurOutput, true, 1},
      {"write VOL_OUTPUT", ItemVolOutput, true, 1},
      {"write ALM", ItemAlm, true, 1},
      {"write STS", ItemSts, true, 1},
      {"no item", kNoItem, false, 1},
      {"item 8", kItemCount, false, 1},
      {"station 256", ItemFreOutput, false, 256},
      {"station -1", ItemMode, true, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeTag tag;
    ReadyTag(tag, c.item, c.station);
    // Fits the field of every writable item, so a refusal cannot come from the value.
    SetVariant(tag.writeValue, IntegerVariant(1));
    FakeCommand command(c.write);
    ExpectRefusedSetup(tag, command);
  }
}

TEST_F(Requests, EqualListedReadsServeTheTag) {
  const std::string& frame = kReadFreOutput;
  const std::string& other = kReadFreOutputStation2;
  struct Case {
    const char* name;
    std::vector<std::string> listed;  // request 0 of each listed command; "self" lists itself
    // False as soon as one other listed command sends the same request, since that command then
    // serves the tag.
    bool valid;
  };
  const Case cases[] = {
      {"no listed command", {}, true},
      {"one equal", {frame}, false},
      {"two equal around another", {frame, other, frame}, false},
      {"only another", {other}, true},
      {"itself", {"self"}, true},
      {"itself and one equal", {"self", frame}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeTag tag;
    ReadyTag(tag, ItemFreOutput, 1);
    FakeCommand command;
    // One element for each entry, sized up front because the list keeps their addresses. The
    // element of a "self" entry stays unused.
    std::vector<FakeCommand> listed(c.listed.size());
    FakeCommandList list;
    size_t equal = 0;
    for (size_t i = 0; i < c.listed.size(); ++i) {
      if (c.listed[i] == "self") {
        // The new command may already be listed. Its request equals its own, but it must not count
        // as a duplicate, or the tag would be served by nobody.
        list.commands.push_back(&command);
        continue;
      }
      // The request is stored directly, without a set-up, so the comparison works on what a listed
      // command holds now.
      listed[i].requests[0] = WideBytes(c.listed[i]);
      list.commands.push_back(&listed[i]);
      if (c.listed[i] == frame) ++equal;
    }
    ASSERT_EQ(SetupCommand(tag, command, list), 0);
    EXPECT_EQ(command.request(0), frame);
    EXPECT_EQ(command.valid, c.valid);
    // The mark is cleared once for each equal command, so the search goes on after the first
    // match.
    EXPECT_EQ(CountCalls(command.calls, "SetValid 0"), equal);
    // This test never adds the tag to the new command, and the set-up does not add it either.
    EXPECT_TRUE(command.tags.empty());
    for (size_t i = 0; i < c.listed.size(); ++i) {
      if (c.listed[i] == "self") continue;
      const bool same = c.listed[i] == frame;
      // An ASSERT, because the line below reads element 0.
      ASSERT_EQ(listed[i].tags.size(), same ? 1u : 0u);
      if (same) {
        EXPECT_EQ(listed[i].tags[0].Get(), &tag);
      }
    }
    // One reference of the tag's own and one for each listed command that took it.
    EXPECT_EQ(tag.refs, 1 + static_cast<int32_t>(equal));
  }
}

TEST_F(Requests, TheListedCommandIsAskedAboutTheNewOne) {
  FakeTag tag;
  ReadyTag(tag, ItemSts, 1, 3);
  FakeCommand command;
  FakeCommand listed;
  ICommand* asked = nullptr;
  // Stands in for the comparison. The listed command holds no request at all, so the merge below
  // can only come from this answer.
  listed.sameRequest = [&](ICommand* other) {
    asked = other;
    return true;
  };
  FakeCommandList list;
  list.commands = {&listed};
  ASSERT_EQ(SetupCommand(tag, command, list), 0);
  // The direction matters: the listed command is asked, with the new one as the argument.
  EXPECT_EQ(asked, &command);
  EXPECT_EQ(listed.tags.size(), 1u);
  EXPECT_EQ(command.valid, false);
}

TEST_F(Requests, WritesAreNeverMerged) {
  FakeTag tag;
  ReadyTag(tag, ItemMode, 1);
  SetVariant(tag.writeValue, IntegerVariant(2));
  FakeCommand command(true);
  FakeCommand listed;
  // Claims to equal anything, so a write that asked would be merged.
  listed.sameRequest = [](ICommand*) { return true; };
  FakeCommandList list;
  list.commands = {&listed};
  ASSERT_EQ(SetupCommand(tag, command, list), 0);
  EXPECT_EQ(command.valid, true);
  EXPECT_TRUE(listed.tags.empty());
  // The list is not even consulted for a write.
  EXPECT_TRUE(list.calls.empty());
}

// The kernel's rebuild of a command it already holds: the read frame alone, whatever the list
// holds and whatever the command does.
TEST_F(Requests, ReadRequestAloneIsNotMerged) {
  for (const bool write : {false, true}) {
    SCOPED_TRACE(write ? "write command" : "read command");
    FakeTag tag;
    ReadyTag(tag, ItemSts, 31, 2);
    FakeCommand command(write);
    // A stale count; the rebuild sets it to 1, as a full set-up does.
    command.requestCount = 2;
    command.AddTag(&tag);
    FakeCommand equal;
    // Sends exactly the frame about to be built, so a merging set-up would move the tag there and
    // clear the valid mark.
    equal.requests[0] = WideBytes(kReadStsStation31);
    FakeCommandList list;
    list.commands = {&command, &equal};
    // Called on the sink directly, past the set-up that chooses between read and write. It
    // therefore builds a read frame even for the write command.
    sink->BuildReadRequest(&tag, &command, &list);
    EXPECT_EQ(command.request(0), kReadStsStation31);
    EXPECT_EQ(command.requestCount, 1);
    EXPECT_EQ(command.valid, true);
    EXPECT_EQ(command.tags.size(), 1u);
    EXPECT_TRUE(equal.tags.empty());
    EXPECT_TRUE(list.calls.empty());
  }
}

TEST_F(Requests, ReadRequestAloneThrowsForAnItemWithoutReadCode) {
  FakeTag tag;
  ReadyTag(tag, ItemPower, 1);
  FakeCommand command;
  FakeCommandList list;
  // Here the failure leaves as an exception; SetupCommand answers 1 for the same kind of command.
  // A direct caller has to catch it.
  EXPECT_THROW(sink->BuildReadRequest(&tag, &command, &list), Error);
  EXPECT_TRUE(command.requests.empty());
}

TEST_F(Requests, FirstTagManagerIsKeptUntilRelease) {
  FakeTagMgr later;
  FakeTag tag;
  ReadyTag(tag, ItemPower, 1);  // refused as a read: the manager is kept all the same
  FakeCommand refused;
  FakeCommandList list;
  EXPECT_EQ(SetupCommand(tag, refused, list), 1);
  EXPECT_EQ(sink->TagManager(), &manager);
  // The fake starts with one reference, and the sink holds the second.
  EXPECT_EQ(manager.refs, 2);

  // The same tag, now with a readable item, so that this set-up succeeds.
  ReadyTag(tag, ItemFreOutput, 1);
  FakeCommand command;
  // Goes through the slot by hand because the fixture's SetupCommand passes its own manager. The
  // casts hand over each object as the interface pointer the slot takes.
  EXPECT_EQ(CallSlot<int32_t>(Event(), kSetupCommandSlot, static_cast<ITag*>(&tag),
                              static_cast<ICommand*>(&command), static_cast<ICommandList*>(&list),
                              static_cast<ITagMgr*>(&later)),
            0);
  EXPECT_EQ(sink->TagManager(), &manager);
  // Still 2: a second set-up neither replaces the kept manager nor takes another reference to it.
  EXPECT_EQ(manager.refs, 2);
  EXPECT_EQ(later.refs, 1);

  sink->ReleaseHostObjects();
  EXPECT_EQ(sink->TagManager(), nullptr);
  EXPECT_EQ(manager.refs, 1);
  // Apart from the references, the sink made no call on the manager it kept.
  EXPECT_TRUE(manager.calls.empty());

  FakeCommand next;
  // With nothing kept after the release, the next set-up keeps the manager it is given.
  EXPECT_EQ(sink->PrepareCommand(&tag, &next, &list, &later), true);
  EXPECT_EQ(sink->TagManager(), &later);
  EXPECT_EQ(later.refs, 2);
  // The sink belongs to the fixture and outlives the local manager, so it must let go of it before
  // the test ends.
  sink->ReleaseHostObjects();
  EXPECT_EQ(later.refs, 1);
}

TEST_F(Requests, NoTagManagerGivenKeepsNone) {
  FakeTag tag;
  ReadyTag(tag, ItemFreOutput, 1);
  FakeCommand command;
  FakeCommandList list;
  // A null manager does not stop the command from being prepared.
  EXPECT_TRUE(sink->PrepareCommand(&tag, &command, &list, nullptr));
  EXPECT_EQ(sink->TagManager(), nullptr);
  // Keeping none leaves the place free: the first manager that is not null is still taken by a
  // later set-up.
  EXPECT_TRUE(sink->PrepareCommand(&tag, &command, &list, &manager));
  EXPECT_EQ(sink->TagManager(), &manager);
  sink->ReleaseHostObjects();
}

}  // namespace
}  // namespace kv::test
