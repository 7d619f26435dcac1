// Tags checked and commands set up by the driver, their frames sent to the simulated inverters
// and the replies checked and decoded by the driver, as the kernel would do it.
#include <gtest/gtest.h>

#include <optional>

#include "event/MyEvent.h"
#include "model/VariantNumber.h"
#include "support/AttachedSinkFixture.h"
#include "support/BlockFixture.h"
#include "support/HostDoubles.h"
#include "support/LinkFixture.h"
#include "support/simulator/SimulatorProcess.h"

namespace kv::test {
namespace {

struct Exchange {
  std::string request;
  std::string reply;
  bool accepted = false;
  bool refused = false;
  std::optional<int32_t> value;  // the decoded value: integer, or 0/1 for a boolean
};

class SimulatorLine : public AttachedSinkTest<TMyEvent> {
 protected:
  SimulatorLine() {
    UseEntry(Block(), 0, 1, "1");
    UseEntry(Block(), 1, 2, "2");
  }

  Exchange Poll(const char* address, std::optional<int32_t> write = std::nullopt) {
    Exchange result;
    FakeTag tag(address);
    if (write) SetVariant(tag.writeValue, IntegerVariant(*write));
    Bool16 valid = 0;
    EXPECT_EQ(Event()->CheckTag(&tag, &valid), 0) << address;
    FakeCommand command(write.has_value());
    command.AddTag(&tag);
    FakeCommandList list;
    EXPECT_EQ(Event()->SetupCommand(&tag, &command, &list, nullptr), 0) << address;
    result.request = command.request(0);
    result.reply = simulator.Transact(result.request);

    OwnedBstr reply(WideBytes(result.reply));
    Bool16 accepted = 0, refused = 0;
    Event()->CheckReply(reply.Get(), &command, &accepted, &refused, nullptr);
    result.accepted = accepted != 0;
    result.refused = refused != 0;
    if (result.accepted && Event()->DecodeReply(reply.Get(), &command) == 0) {
      const Variant& value = tag.value.Value();
      result.value = value.vt == VT_BOOL ? (value.boolVal ? 1 : 0) : value.lVal;
    }
    return result;
  }

  int32_t Read(const char* address) {
    const Exchange exchange = Poll(address);
    EXPECT_TRUE(exchange.accepted) << address;
    return exchange.value.value_or(-1);
  }

  SimulatorProcess simulator;
};

TEST_F(SimulatorLine, RunsAnInverterUpToItsSetFrequency) {
  EXPECT_EQ(Read("MODE0"), 0);  // computer-link operation
  const Exchange set = Poll("FRE_SET0", 3000);
  // clang-format off
  EXPECT_EQ(set.request, "\x05" "01" "EE" "5" "0BB8" "0C" "\r");
  EXPECT_EQ(set.reply, "\x06" "01" "\r");
  // clang-format on
  EXPECT_TRUE(set.accepted);
  EXPECT_EQ(set.value, 3000);
  EXPECT_TRUE(Poll("POWER0", 2).accepted);

  // The output ramps up; poll as a kernel would until it arrives (bounded).
  int32_t frequency = 0;
  for (int poll = 0; poll < 200 && frequency != 3000; ++poll) frequency = Read("FRE_OUTPUT0");
  EXPECT_EQ(frequency, 3000);
  EXPECT_EQ(Read("STS0"), 1);  // running
  EXPECT_EQ(Read("STS1"), 1);  // forward
  EXPECT_EQ(Read("STS2"), 0);  // not reverse
  EXPECT_EQ(Read("STS3"), 1);  // up to frequency
  EXPECT_GT(Read("VOL_OUTPUT0"), 0);
  EXPECT_GT(Read("CUR_OUTPUT0"), 0);
  EXPECT_TRUE(Poll("POWER0", 0).accepted);
}

TEST_F(SimulatorLine, ReadsTheAlarmOfATrippedInverter) {
  ASSERT_EQ(simulator.Control("alarm 2 0x10"), "ok");
  EXPECT_EQ(Read("ALM1:1"), 0x10);  // the latest alarm
  EXPECT_EQ(Read("ALM1:0"), 0);     // none before it
  EXPECT_EQ(Read("STS1:7"), 1);     // alarm bit
  EXPECT_EQ(Read("STS0"), 0);       // the other inverter is fine
}

TEST_F(SimulatorLine, FaultyRepliesAreNotTaken) {
  struct Case {
    const char* fault;
    bool refused;
  };
  const Case cases[] = {
      {"bad-sum*1", false},
      {"nak=B*1", true},
      {"garbage*1", false},
      {"short=6*1", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    ASSERT_EQ(simulator.Control(std::string("fault 2 ") + c.fault), "ok");
    const Exchange faulty = Poll("FRE_OUTPUT1:0");
    EXPECT_FALSE(faulty.accepted);
    EXPECT_EQ(faulty.refused, c.refused);
    EXPECT_TRUE(Poll("FRE_OUTPUT1:0").accepted);  // the fault was for one request only
  }
}

TEST_F(SimulatorLine, WriteRefusedByTheInverterIsNotAcknowledged) {
  ASSERT_EQ(simulator.Control("set 1 mode 2"), "ok");  // PU operation: no link writes
  const Exchange set = Poll("FRE_SET0", 1000);
  // clang-format off
  EXPECT_EQ(set.reply, "\x15" "01" "A" "\r");
  // clang-format on
  EXPECT_TRUE(set.refused);
  EXPECT_FALSE(set.accepted);
}

}  // namespace
}  // namespace kv::test
