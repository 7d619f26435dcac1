// The working kernel over a TCP line, as a port mapped to a serial device server: the inverter
// simulator serving its line on a loopback port, or a server of the test's own that fails.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "support/KernelLine.h"
#include "support/LoopbackServer.h"
#include "support/simulator/SimulatorProcess.h"

namespace kv::test {
namespace {

const char kTags[] =
    "Mode1 = MODE0\n"
    "Set1 = FRE_SET0\n"
    "Out1 = FRE_OUTPUT0\n"
    "Line = COMMLINK\n";

// The simulator serving station 1 on `address` ("127.0.0.1:0" a free port).
std::unique_ptr<SimulatorProcess> Serving(const std::string& address) {
  return std::make_unique<SimulatorProcess>(SimulatorProcess::LineUse::kLeaveClosed, "1",
                                            std::vector<std::string>{"--tcp", address});
}

class KernelTcp : public KernelLineTest {
 protected:
  void SetUp() override {
    KernelLineTest::SetUp();
    block.SetTimeout(200);
  }
  void MapPort(const std::string& device) {
    host.SetSetting("KORVADINE_PORT_COM1", device.c_str());
  }
};

TEST_F(KernelTcp, ScansAndWritesOverTheConnection) {
  const auto simulator = Serving("127.0.0.1:0");
  MapPort(simulator->Path());
  const Answer started = Start(kTags);
  ASSERT_TRUE(started.ok) << started.text;
  // The serial settings are the device server's: the start names the line as TCP only.
  EXPECT_NE(started.text.find("COM1 (" + simulator->Path() + ") raw TCP: "), std::string::npos)
      << started.text;
  EXPECT_EQ(started.text.find("8E2"), std::string::npos) << started.text;

  WriteGood({{"Mode1", "1"}});
  EXPECT_EQ(Field(simulator->Status(1), "mode"), "1");
  WriteGood({{"Mode1", "0"}});
  WriteGood({{"Set1", "600"}});
  EXPECT_EQ(Field(simulator->Status(1), "set"), "600");
  ScanGood();
  EXPECT_EQ(Value("Mode1"), 0);
  EXPECT_EQ(Value("Set1"), 600);
  EXPECT_EQ(Quality("Out1"), KV_QUALITY_GOOD);
}

// The server going away fails the scan that meets it; once it listens again the next scan
// connects anew without a new IniDriver, and the log counts the reopening.
TEST_F(KernelTcp, ReconnectsAfterTheServerDroppedTheConnection) {
  auto simulator = Serving("127.0.0.1:0");
  const std::string device = simulator->Path();
  MapPort(device);
  const Answer started = Start(kTags);
  ASSERT_TRUE(started.ok) << started.text;
  ScanGood();

  simulator.reset();
  const Answer lost = Scan();
  EXPECT_FALSE(lost.ok) << lost.text;
  const Answer closed = Scan();
  EXPECT_FALSE(closed.ok) << closed.text;
  EXPECT_NE(closed.text.find("the line is closed"), std::string::npos) << closed.text;

  simulator = Serving(device.substr(device.find("//") + 2));
  ASSERT_EQ(simulator->Path(), device);
  ScanGood();
  WriteGood({{"Mode1", "1"}});
  EXPECT_EQ(Field(simulator->Status(1), "mode"), "1");
  const std::string log = Log();
  EXPECT_NE(log.find("closed COM1 after a line failure"), std::string::npos) << log;
  EXPECT_NE(log.find("opened COM1 again (" + device + "), reopening 1"), std::string::npos) << log;
}

TEST_F(KernelTcp, ServerClosingMidReplyFailsTheScan) {
  LoopbackServer server;
  MapPort(server.Device());
  std::thread serving([&server] {
    if (!server.Accept(5000)) return;
    if (server.Take(1, 5000).empty()) return;
    server.Take(64, 50);
    server.Send(
        "\x02"
        "01");
    server.Hang();
  });
  const Answer started = Start(kTags);
  const Answer cut = started.ok ? Scan() : started;
  serving.join();
  ASSERT_TRUE(started.ok) << started.text;
  EXPECT_FALSE(cut.ok) << cut.text;
  EXPECT_NE(cut.text.find("Mode1 (MODE0): "), std::string::npos) << cut.text;
  EXPECT_NE(Quality("Mode1"), KV_QUALITY_GOOD);
  const std::string log = Log();
  EXPECT_NE(log.find("closed COM1 after a line failure"), std::string::npos) << log;
}

TEST_F(KernelTcp, RefusesToStartWhenTheServerIsUnreachable) {
  const std::string device = "tcp://127.0.0.1:" + std::to_string(LoopbackServer::UnusedPort());
  MapPort(device);
  const Answer started = Start(kTags);
  EXPECT_FALSE(started.ok);
  EXPECT_NE(started.text.find("COM1 (" + device + "): cannot connect: "), std::string::npos)
      << started.text;
}

}  // namespace
}  // namespace kv::test
