// Over the simulator's line: a write is confirmed only by its inverter's ACK, never by a late
// read reply that arrives while the write waits; and the kernel reads station numbers as the
// driver does.
#include <gtest/gtest.h>

#include <string>

#include "support/KernelLine.h"
#include "support/simulator/SimulatorProcess.h"

namespace kv::test {
namespace {

class LateReply : public KernelLineTest {
 protected:
  void SetUp() override {
    KernelLineTest::SetUp();
    host.SetSetting("KORVADINE_PORT_COM1", simulator.Path().c_str());
  }

  SimulatorProcess simulator{SimulatorProcess::LineUse::kLeaveClosed};
};

TEST_F(LateReply, AReadReplyArrivingWhileAWriteWaitsDoesNotConfirmIt) {
  // 300 ms time-out, no retries: the read gives up at 300 ms and the line is given 300 ms
  // more; the write goes out at about 600 ms and waits until about 900 ms, and the read's
  // reply, 700 ms late, arrives at about 750 ms, ahead of the write's ACK.
  block.SetTimeout(300);
  block.SetRetries(0, 0);
  ASSERT_TRUE(Start("Mode1 = MODE0\nSet1 = FRE_SET0\n").ok);
  ScanGood();
  ASSERT_EQ(simulator.Control("fault 1 delay=700*1"), "ok");
  EXPECT_FALSE(Scan().ok);
  EXPECT_EQ(host.QueueWrite(kChannel, "Set1", "3000"), "");
  const Answer written = host.OnDataWrite();
  EXPECT_FALSE(written.ok) << written.text;
  EXPECT_NE(Tag("Set1").writeState, KV_WRITE_DONE) << written.text;
  // The write stays queued and its ACK confirms it in the next pass.
  const Answer again = host.OnDataWrite();
  EXPECT_TRUE(again.ok) << again.text;
  EXPECT_EQ(Tag("Set1").writeState, KV_WRITE_DONE);
  EXPECT_EQ(Field(simulator.Status(1), "set"), "3000");
}

TEST_F(LateReply, StationNumbersAreReadAsTheDriverReadsThem) {
  struct Case {
    const char* address;
    const char* station;  // as the device status shows it
  };
  const Case cases[] = {{"1", "station 1,"},
                        {"+1", "station 1,"},
                        {"00000000000001", "station 1,"},
                        {"$1", "station 1,"},
                        {"1.5", "station 1,"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address);
    block = FactoryBlock();
    block.SetDevice(0, 1, kTypeA500, c.address);
    const Answer started = Start("Mode1 = MODE0\n");
    ASSERT_TRUE(started.ok) << started.text;
    ScanGood();
    EXPECT_NE(DeviceLine(0).find(c.station), std::string::npos) << DeviceLine(0);
    host.FreeDriver();
  }
}

}  // namespace
}  // namespace kv::test
