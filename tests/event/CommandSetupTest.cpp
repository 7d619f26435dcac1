// Command set-up through IDrEvent: time-outs, retries, status commands, rebuilt requests.
#include <gtest/gtest.h>

#include <optional>

#include "base/Error.h"
#include "event/MyEvent.h"
#include "support/AttachedSinkFixture.h"
#include "support/BlockFixture.h"
#include "support/HostDoubles.h"
#include "support/RecordedCalls.h"

namespace kv::test {
namespace {

// The generic sink, telling which of its request builders ran.
class RecordingSink : public TDrEvent {
 public:
  using TDrEvent::TDrEvent;

  // Counts the call and still runs the generic code, so time-out and retries are set as usual. A
  // status command must leave the count at 0, an item command at 1.
  bool PrepareCommand(ITag* tag, ICommand* command, ICommandList* list, ITagMgr* manager) override {
    ++prepareCalls;
    return TDrEvent::PrepareCommand(tag, command, list, manager);
  }
  // Replaces the generic builder without calling it, so a test sees which tag, command and list
  // BuildRequest handed over.
  void BuildReadRequest(ITag* tag, ICommand* command, ICommandList* list) override {
    readRequests.push_back({tag, command, list});
  }
  // The generic GetBlockStart and GetBlockEnd ask for the size through this virtual method, so one
  // override here changes all three results.
  int32_t GetBlockSize(ITag* tag, ICommand* command, ICommandList* list) override {
    return blockSize ? *blockSize : TDrEvent::GetBlockSize(tag, command, list);
  }

  // Borrowed pointers, kept for identity checks only; they point at the test's own fakes and hold
  // no reference.
  struct ReadRequest {
    ITag* tag;
    ICommand* command;
    ICommandList* list;
  };
  int prepareCalls = 0;
  std::vector<ReadRequest> readRequests;
  // Empty means the generic size; tests set it to try sizes that the generic sink does not give.
  std::optional<int32_t> blockSize;
};

class CommandSetup : public AttachedSinkTest<RecordingSink> {
 protected:
  // Entry 4 is put in use because "DEVICELINK4:" names it, and because addresses without a device
  // part, such as "MODE0", need a default device to pass their check.
  CommandSetup() { UseEntry(Block(), 4, DeviceTypeA500, "9"); }

  // A tag as the kernel hands it over: checked first.
  void Check(FakeTag& tag) {
    Bool16 valid = kFalse16;
    ASSERT_EQ(Event()->CheckTag(&tag, &valid), 0) << "the tag must pass its check";
  }
};

// A status command ignores the block: with 1200, 3 and 1 stored it still gets time-out 500 and no
// retries. An item command takes the block's time-out, plus WriteRetry for a write (3) or
// ReadRetry for a read (1).
TEST_F(CommandSetup, TimeoutsRetriesAndStatusRequests) {
  struct Case {
    const char* address;
    bool write;
    uint16_t timeout;  // what the block holds
    uint8_t writeRetry;
    uint8_t readRetry;
    bool status;
    int32_t expectedTimeout;
    int32_t expectedRetries;
    // The text sent is the upper-case keyword without its device number: "encommlink" gives
    // "ENCOMMLINK" and "DEVICELINK4:" gives "DEVICELINK".
    const char* request;  // the status request; null for an item command
  };
  // The STS3 row stores 500 and 0, the very numbers of a status command, so there only the status
  // flag and the prepare count tell the two kinds apart.
  const Case cases[] = {
      {"COMMLINK", false, 1200, 3, 1, true, 500, 0, "COMMLINK"},
      {"COMMLINK", true, 1200, 3, 1, true, 500, 0, "COMMLINK"},
      {"encommlink", true, 9, 9, 9, true, 500, 0, "ENCOMMLINK"},
      {"DEVICELINK4:", false, 1200, 3, 1, true, 500, 0, "DEVICELINK"},
      {"ENDEVICELINK4:", true, 1200, 3, 1, true, 500, 0, "ENDEVICELINK"},
      {"MODE0", true, 1200, 3, 1, false, 1200, 3, nullptr},
      {"MODE0", false, 1200, 3, 1, false, 1200, 1, nullptr},
      {"STS3", false, 500, 0, 0, false, 500, 0, nullptr},
      // The block's 16-bit and 8-bit values widen without sign.
      {"FRE_SET0", true, 65535, 255, 0, false, 65535, 255, nullptr},
      {"ALM1", false, 40000, 0, 200, false, 40000, 200, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.address) + (c.write ? " write" : " read"));
    Block().Timeout = c.timeout;
    Block().WriteRetry = c.writeRetry;
    Block().ReadRetry = c.readRetry;
    // The sink lives through the whole loop, so its counter has to start again for each row.
    sink->prepareCalls = 0;
    FakeTag tag(c.address);
    Check(tag);
    FakeCommand command(c.write);
    FakeCommandList list;
    FakeTagMgr manager;
    EXPECT_EQ(Event()->SetupCommand(&tag, &command, &list, &manager), 0);
    EXPECT_EQ(command.statusCommand, c.status);
    EXPECT_EQ(command.timeout, c.expectedTimeout);
    EXPECT_EQ(command.retries, c.expectedRetries);
    EXPECT_EQ(sink->prepareCalls, c.status ? 0 : 1);
    if (c.request) {
      EXPECT_EQ(command.requestCount, 1);
      EXPECT_EQ(command.requests.size(), 1u);
      EXPECT_EQ(command.request(0), c.request);
      EXPECT_EQ(command.valid, true);
    } else {
      EXPECT_TRUE(command.requests.empty()) << "the generic sink builds no frame";
      EXPECT_EQ(command.valid, std::nullopt);
    }
    // The kind of command must be announced before anything else is set on it; -1 is the 16-bit
    // true.
    EXPECT_EQ(command.calls.front(), "SetStatusCommand " + std::to_string(c.status ? -1 : 0));
    EXPECT_TRUE(list.calls.empty());
    EXPECT_TRUE(manager.calls.empty());
  }
}

TEST_F(CommandSetup, StatusCommandOrder) {
  FakeTag tag("COMMLINK");
  Check(tag);
  FakeCommand command(true);
  // Null list and manager are allowed here: a status command is set up from the tag and the
  // command alone.
  ASSERT_TRUE(sink->PrepareStatusCommand(&tag, &command, nullptr, nullptr));
  // Pins the exact call order. The command is asked whether it is a write just before the retries
  // are set, yet a write gets 0 as well.
  const std::vector<std::string> expected = {
      "SetStatusCommand -1", "SetRequestCount 1", "SetRequest 0", "SetValid -1",
      "SetTimeout 500",      "IsWrite",           "SetRetries 0"};
  EXPECT_EQ(command.calls, expected);
}

// The inverter sink must treat status commands like the generic one. It owns a separate block, so
// the fixture's block and its entry 4 play no part here.
TEST_F(CommandSetup, InverterSinkSetsUpStatusCommandsAlone) {
  auto inverter = std::make_unique<TMyEvent>(StandInOwner());
  FillDefaultBlock(inverter->PDB());
  // Differs from 500 on purpose: a time-out copied from the block would show up as 1200.
  inverter->PDB().Timeout = 1200;
  FakeTag tag("COMMLINK");
  Bool16 valid = kFalse16;
  ASSERT_EQ(inverter->EventInterface()->CheckTag(&tag, &valid), 0);
  FakeCommand command;
  FakeCommandList list;
  EXPECT_EQ(inverter->EventInterface()->SetupCommand(&tag, &command, &list, nullptr), 0);
  EXPECT_EQ(command.requests.size(), 1u);
  EXPECT_EQ(command.request(0), "COMMLINK");
  EXPECT_EQ(command.timeout, 500);
}

// A missing tag or command is answered with 1 instead of being dereferenced, and so is a rebuild
// without a command.
TEST_F(CommandSetup, MissingObjectsAnswerOne) {
  FakeTag tag("MODE0");
  Check(tag);
  FakeCommand command;
  EXPECT_EQ(Event()->SetupCommand(nullptr, &command, nullptr, nullptr), 1);
  EXPECT_EQ(Event()->SetupCommand(&tag, nullptr, nullptr, nullptr), 1);
  EXPECT_EQ(Event()->BuildRequest(nullptr, nullptr), 1);
}

// With several tags in a command, BuildRequest looks at tag 0 only and hands it to
// BuildReadRequest, even when the command is a write.
TEST_F(CommandSetup, BuildRequestReadsForTheFirstTag) {
  FakeTag first("STS3");
  FakeTag second("STS4");
  Check(first);
  Check(second);
  for (bool write : {false, true}) {
    SCOPED_TRACE(write ? "write" : "read");
    sink->readRequests.clear();
    FakeCommand command(write);
    command.AddTag(&first);
    command.AddTag(&second);
    // Forgets what the set-up above recorded, so the comparison below sees only the calls
    // BuildRequest makes.
    command.calls.clear();
    FakeCommandList list;
    EXPECT_EQ(Event()->BuildRequest(&command, &list), 0);
    ASSERT_EQ(sink->readRequests.size(), 1u);
    EXPECT_EQ(sink->readRequests[0].tag, &first);
    EXPECT_EQ(sink->readRequests[0].command, &command);
    EXPECT_EQ(sink->readRequests[0].list, &list);
    EXPECT_EQ(command.calls, std::vector<std::string>{"GetTag 0"});
    // One reference belongs to the fake itself and one to the command, which makes 2; a count of 3
    // would mean BuildRequest failed to release the tag it fetched.
    EXPECT_EQ(first.refs, 2) << "the command's reference only: none kept or leaked";
  }
}

TEST_F(CommandSetup, BuildRequestOfAStatusTagSetsItsOneRequestAgain) {
  FakeTag tag("DEVICELINK4:");
  Check(tag);
  FakeCommand command;
  command.AddTag(&tag);
  // Leftovers of an earlier set-up: the rebuild must replace this text and bring the count from 3
  // back to 1, without going through BuildReadRequest.
  command.requests[0] = WideBytes("stale");
  command.requestCount = 3;
  EXPECT_EQ(Event()->BuildRequest(&command, nullptr), 0);
  EXPECT_TRUE(sink->readRequests.empty());
  EXPECT_EQ(command.requestCount, 1);
  EXPECT_EQ(command.request(0), "DEVICELINK");
  EXPECT_EQ(command.valid, true);
}

TEST_F(CommandSetup, BuildRequestRefusesWhatHasNoItem) {
  struct Case {
    const char* name;
    bool withTag;
    int32_t item;
  };
  // The rows surround the valid item indexes 0 to 7: the "no item" mark, the first index past the
  // end, and a negative one.
  const Case cases[] = {{"no tag", false, ItemMode},
                        {"unchecked tag", true, kNoItem},
                        {"item 8", true, kItemCount},
                        {"item -5", true, -5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sink->readRequests.clear();
    // The tag skips CheckTag on purpose, so that an item index no check would give it can be
    // planted.
    FakeTag tag;
    tag.itemIndex = c.item;
    FakeCommand command;
    if (c.withTag) command.AddTag(&tag);
    command.calls.clear();
    EXPECT_EQ(Event()->BuildRequest(&command, nullptr), 1);
    EXPECT_TRUE(sink->readRequests.empty());
    EXPECT_EQ(command.calls, std::vector<std::string>{"GetTag 0"}) << "the command is left alone";
  }
}

// With a range, size is end - start + 1, so 10 to 13 gives 4. Without one, start is level / size *
// size and end is start + size - 1: size 4 and level 7 give 1 * 4 = 4 and 7, while level -5 gives
// -1 * 4 = -4 and -1.
TEST_F(CommandSetup, BlockSizing) {
  struct Case {
    const char* name;
    bool hasRange;
    int32_t rangeStart;
    int32_t rangeEnd;
    int32_t item;
    int32_t level0;
    std::optional<int32_t> sizeOverride;
    int32_t size;
    int32_t start;
    int32_t end;
  };
  // "range of one" has neither item nor level, which shows that a range needs no table lookup. In
  // "size 4, range wins" the overridden size stays 4 while start and end still come from the
  // range, 2 and 3.
  const Case cases[] = {
      {"range 10 to 13", true, 10, 13, ItemSts, 3, std::nullopt, 4, 10, 13},
      {"range of one", true, 5, 5, kNoItem, -1, std::nullopt, 1, 5, 5},
      {"STS3", false, 0, 0, ItemSts, 3, std::nullopt, 1, 3, 3},
      {"MODE0", false, 0, 0, ItemMode, 0, std::nullopt, 1, 0, 0},
      {"ALM1", false, 0, 0, ItemAlm, 1, std::nullopt, 1, 1, 1},
      // An override of the size applies to start and end; division truncates toward zero.
      {"size 4, level 7", false, 0, 0, ItemSts, 7, 4, 4, 4, 7},
      {"size 4, level -5", false, 0, 0, ItemSts, -5, 4, 4, -4, -1},
      {"size 4, range wins", true, 2, 3, ItemSts, 7, 4, 4, 2, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Assigning an empty value also drops the override left by the row before.
    sink->blockSize = c.sizeOverride;
    FakeTag tag;
    tag.itemIndex = c.item;
    tag.subAddresses[0] = c.level0;
    FakeCommand command;
    command.hasRange = c.hasRange;
    command.rangeStart = c.rangeStart;
    command.rangeEnd = c.rangeEnd;
    EXPECT_EQ(sink->GetBlockSize(&tag, &command, nullptr), c.size);
    EXPECT_EQ(sink->GetBlockStart(&tag, &command, nullptr), c.start);
    EXPECT_EQ(sink->GetBlockEnd(&tag, &command, nullptr), c.end);
  }
}

TEST_F(CommandSetup, BlockSizingNeverReadsOutsideTheTables) {
  FakeTag tag;
  FakeCommand command;
  // Without a range the size depends on the item, so an index just outside either end of the items
  // must throw before any lookup.
  for (int32_t item : {kNoItem, kItemCount}) {
    tag.itemIndex = item;
    EXPECT_THROW(sink->GetBlockSize(&tag, &command, nullptr), Error);
    EXPECT_THROW(sink->GetBlockStart(&tag, &command, nullptr), Error);
  }
  tag.itemIndex = ItemSts;
  // The start is found by dividing by the size, so a size of 0 has to end in an Error and not in a
  // division by zero.
  sink->blockSize = 0;
  EXPECT_THROW(sink->GetBlockStart(&tag, &command, nullptr), Error);
  // The override has to go first, or GetBlockSize would simply return the 0 set above and never
  // look at the range.
  sink->blockSize.reset();
  command.hasRange = true;
  // The widest range holds 4294967296 addresses, which does not fit the 32-bit size, so the sum
  // must be caught and not wrap to 0.
  command.rangeStart = INT32_MIN;
  command.rangeEnd = INT32_MAX;
  EXPECT_THROW(sink->GetBlockSize(&tag, &command, nullptr), Error);
}

}  // namespace
}  // namespace kv::test
