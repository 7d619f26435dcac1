// The kernel's line with an RS-485 transmitter setting, on the simulator's pseudo-terminal: the
// device refuses the serial driver's RS-485 mode and the channel does not start, naming the port
// and the setting; off starts it and polls as before.
#include <gtest/gtest.h>

#include <string>

#include "support/KernelLine.h"
#include "support/simulator/SimulatorProcess.h"

namespace kv::test {
namespace {

class Rs485Line : public KernelLineTest {
 protected:
  void SetUp() override {
    KernelLineTest::SetUp();
    host.SetSetting("KORVADINE_PORT_COM1", simulator.Path().c_str());
  }
  void TearDown() override {
    for (const char* name : {"KORVADINE_RS485", "KORVADINE_RS485_1"})
      host.SetSetting(name, nullptr);
    KernelLineTest::TearDown();
  }

  SimulatorProcess simulator{SimulatorProcess::LineUse::kLeaveClosed, "1", {}};
};

TEST_F(Rs485Line, ThePseudoTerminalsRefusalOfRs485ModeStopsTheChannel) {
  host.SetSetting("KORVADINE_RS485_1", "kernel");
  const Answer started = Start("Out1 = FRE_OUTPUT0\n");
  EXPECT_FALSE(started.ok);
  EXPECT_EQ(started.text, "COM1 (" + simulator.Path() +
                              "): rs485 = \"kernel\": the device refuses RS-485 mode "
                              "(Inappropriate ioctl for device)");
  EXPECT_FALSE(host.Channel(kChannel)) << "the channel is in the kernel's table";
}

TEST_F(Rs485Line, OffOpensTheLineAsBefore) {
  host.SetSetting("KORVADINE_RS485", "kernel");
  host.SetSetting("KORVADINE_RS485_1", "off");
  const Answer started = Start("Out1 = FRE_OUTPUT0\n");
  ASSERT_TRUE(started.ok) << started.text;
  EXPECT_NE(started.text.find("COM1 (" + simulator.Path() + ") 19200 8E2: 1 tags"),
            std::string::npos)
      << started.text;
  ScanGood();
}

}  // namespace
}  // namespace kv::test
