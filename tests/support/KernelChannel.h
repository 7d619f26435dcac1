// One channel of the working kernel, set up as a host program sets it up: a project file
// listing its tags, the kernel's settings, and a parameter block with the factory line
// (19200 8E2) and two inverters, entry 0 at station 1 and entry 1 at station 2.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "support/DriverHost.h"
#include "support/ScratchFolder.h"

namespace kv::test {

class KernelChannelTest : public ::testing::Test {
 public:
  static constexpr int32_t kChannel = 1;

  void SetUp() override {
    ASSERT_TRUE(host.Loaded()) << host.Problem();
    host.SetSetting("KORVADINE_LOG_DIR", scratch.Path().string().c_str());
    block = FactoryBlock();
  }

  HostBlock FactoryBlock() {
    HostBlock made = host.DefaultBlock();
    made.SetLine(8, 4, 2, 2);
    made.SetDevice(0, 1, kTypeA500, "1");
    made.SetDevice(1, 2, kTypeE500, "2");
    return made;
  }

  void TearDown() override {
    host.FreeDriver();
    for (const char* name : {"KORVADINE_PROJECT", "KORVADINE_LOG_DIR", "KORVADINE_PORT_COM1"})
      host.SetSetting(name, nullptr);
  }

  // Writes the project file with `tags` ("name = address" lines) as the channel's section.
  void Project(const std::string& tags) {
    const auto file = scratch.Write("project.txt", "[channel 1]\n" + tags);
    host.SetSetting("KORVADINE_PROJECT", file.string().c_str());
  }

  Answer Start(const std::string& tags) {
    Project(tags);
    return host.IniDriver(kChannel, block);
  }

  // The tag's record; a test fails when the table has no such tag.
  KvTagRecord Tag(const std::string& name) {
    const auto record = host.Tag(kChannel, name);
    EXPECT_TRUE(record) << "no tag " << name;
    return record.value_or(KvTagRecord{});
  }
  double Value(const std::string& name) { return Tag(name).value; }
  int32_t Quality(const std::string& name) { return Tag(name).quality; }

  std::string Log() const { return scratch.Read("Korvadine.dll_COM1.log"); }

 public:  // also for the lambdas of case tables
  DriverHost host;
  ScratchFolder scratch;
  HostBlock block{{}};
};

}  // namespace kv::test
