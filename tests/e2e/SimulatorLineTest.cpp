// Tags checked and commands set up by the driver, their frames sent to the simulated inverters
// and the replies checked and decoded by the driver, as the kernel would do it.
#include <gtest/gtest.h>

#include <optional>

#include "support/BlockFixture.h"
#include "support/LinkFixture.h"
#include "support/simulator/SimulatorProcess.h"

namespace kv::test {
namespace {

class SimulatorLine : public LinkTest {
 protected:
  SimulatorLine() {
    UseEntry(Block(), 0, DeviceTypeA500, "1");
    UseEntry(Block(), 1, DeviceTypeE500, "2");
  }

  // One exchange on the line; the tag must pass its check and its command be set up.
  Exchange Poll(const char* address, std::optional<int32_t> write = std::nullopt) {
    FakeTag tag(address);
    if (write) SetVariant(tag.writeValue, IntegerVariant(*write));
    FakeCommand command(write.has_value());
    const Exchange exchange = Run(FromTagCheck, tag, command, [this](const std::string& request) {
      return simulator.Transact(request);
    });
    EXPECT_EQ(exchange.checked.result, 0) << address;
    EXPECT_EQ(exchange.setup, 0) << address;
    return exchange;
  }

  // The decoded value: the integer, or 0/1 for a boolean; -1 when nothing was decoded.
  int32_t Read(const char* address) {
    const Exchange exchange = Poll(address);
    EXPECT_TRUE(exchange.Accepted()) << address;
    if (!exchange.value) return -1;
    if (exchange.value->vt == VT_BOOL) return exchange.value->number != 0 ? 1 : 0;
    return static_cast<int32_t>(exchange.value->number);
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
  EXPECT_TRUE(set.Accepted());
  EXPECT_EQ(set.value, Number(3000));
  EXPECT_TRUE(Poll("POWER0", 2).Accepted());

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
  EXPECT_TRUE(Poll("POWER0", 0).Accepted());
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
    EXPECT_FALSE(faulty.Accepted());
    EXPECT_EQ(faulty.Refused(), c.refused);
    EXPECT_TRUE(Poll("FRE_OUTPUT1:0").Accepted());  // the fault was for one request only
  }
}

TEST_F(SimulatorLine, WriteRefusedByTheInverterIsNotAcknowledged) {
  ASSERT_EQ(simulator.Control("set 1 mode 2"), "ok");  // PU operation: no link writes
  const Exchange set = Poll("FRE_SET0", 1000);
  // clang-format off
  EXPECT_EQ(set.reply, "\x15" "01" "A" "\r");
  // clang-format on
  EXPECT_TRUE(set.Refused());
  EXPECT_FALSE(set.Accepted());
}

}  // namespace
}  // namespace kv::test
