// The kernel on a line that echoes every request, as a 2-wire RS-485 adapter without echo
// suppression does: the simulator hands each request back ahead of its reply.
#include <gtest/gtest.h>

#include <string>

#include "support/KernelLine.h"
#include "support/simulator/SimulatorProcess.h"

namespace kv::test {
namespace {

class EchoLine : public KernelLineTest {
 protected:
  void SetUp() override {
    KernelLineTest::SetUp();
    host.SetSetting("KORVADINE_PORT_COM1", simulator.Path().c_str());
    block.SetTimeout(200);
  }

  SimulatorProcess simulator{SimulatorProcess::LineUse::kLeaveClosed, "1,2", {"--echo"}};
};

// Reads and writes take the reply after the echo; the echo shows in its own counter, not as
// time-outs, replies cut short or retries.
TEST_F(EchoLine, RepliesAfterTheEchoAreTakenAndTheEchoCountedApart) {
  ASSERT_EQ(simulator.Control("set 2 mode 1"), "ok");
  const Answer started = Start("Mode1 = MODE0\nSet1 = FRE_SET0\nMode2 = MODE1:0\n");
  ASSERT_TRUE(started.ok) << started.text;
  ScanGood();
  EXPECT_EQ(Value("Mode2"), 1);
  WriteGood({{"Set1", "1500"}});
  EXPECT_EQ(Field(simulator.Status(1), "set"), "1500");
  ScanGood();
  EXPECT_EQ(Value("Set1"), 1500);
  for (const int entry : {0, 1}) {
    SCOPED_TRACE("entry " + std::to_string(entry));
    const int64_t requests = Counter(entry, "requests");
    EXPECT_GT(requests, 0) << DeviceLine(entry);
    EXPECT_EQ(Counter(entry, "good"), requests) << DeviceLine(entry);
    EXPECT_EQ(Counter(entry, "time-outs"), 0);
    EXPECT_EQ(Counter(entry, "cut short"), 0);
    EXPECT_EQ(Counter(entry, "retries"), 0);
    // Every request is at least an ENQ, the station, the code and the sum.
    EXPECT_GE(Counter(entry, "echoed"), requests * 6) << DeviceLine(entry);
  }
}

// A silent inverter behind an echoing adapter is a time-out, not a reply cut short.
TEST_F(EchoLine, OnlyTheEchoIsNoReply) {
  ASSERT_EQ(simulator.Control("set 2 mode 1"), "ok");
  const Answer started = Start("Mode2 = MODE1:0\n");
  ASSERT_TRUE(started.ok) << started.text;
  ASSERT_EQ(simulator.Control("fault 2 no-reply*1"), "ok");
  const Answer scan = Scan();
  EXPECT_FALSE(scan.ok);
  EXPECT_NE(scan.text.find("no reply (time-out)"), std::string::npos) << scan.text;
  EXPECT_EQ(Counter(1, "time-outs"), 1) << DeviceLine(1);
  EXPECT_EQ(Counter(1, "cut short"), 0) << DeviceLine(1);
  EXPECT_GT(Counter(1, "echoed"), 0) << DeviceLine(1);
  ScanGood();
  EXPECT_EQ(Value("Mode2"), 1);
}

}  // namespace
}  // namespace kv::test
