// The driver's lives in one host process with the working kernel polling a simulated inverter:
// each opens the port, reads a tag, closes the port and goes, and nothing is left behind.
#include <gtest/gtest.h>

#include <string>

#include "support/DriverCycle.h"
#include "support/ScratchFolder.h"
#include "support/simulator/SimulatorProcess.h"

namespace kv::test {
namespace {

TEST(LoadCycles, WorkingKernelOnTheLineLeavesNothingBehind) {
  SimulatorProcess simulator(SimulatorProcess::LineUse::kLeaveClosed, "1");
  ScratchFolder scratch;
  const ScopedSetting project(
      "KORVADINE_PROJECT", scratch.Write("project.txt", "[channel 1]\nMode1 = MODE0\n").string());
  const ScopedSetting logs("KORVADINE_LOG_DIR", scratch.Path().string());
  const ScopedSetting port("KORVADINE_PORT_COM1", simulator.Path());
  ExpectCyclesLeaveNothing(
      [](HostBlock& block) {
        block.SetPort("COM1");
        block.SetDevice(0, 1, kTypeA500, "1");
        block.SetTimeout(200);
      },
      true);
}

}  // namespace
}  // namespace kv::test
