// The working kernel polls two simulated inverters over a pseudo-terminal. The test is a host
// program: it calls only the driver's exports and reads the values from the kernel's table.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "support/KernelChannel.h"
#include "support/simulator/SimulatorProcess.h"

namespace kv::test {
namespace {

// The scan that waits for a ramp gives up after this many scans.
constexpr int kMaxScans = 200;

// One word of the simulator's status line, by the word before it ("out" -> "600").
std::string Field(const std::string& status, const std::string& name) {
  std::istringstream words(status);
  std::string word;
  while (words >> word)
    if (word == name && words >> word) return word;
  return "";
}

double Number(const std::string& status, const std::string& name) {
  return std::stod(Field(status, name));
}

// Every item of the inverter at device entry `entry`, tag names ending in `n`.
std::string EveryItem(int entry, int n) {
  const std::string dev = std::to_string(entry) + ":";
  const std::string id = std::to_string(n);
  std::string tags = "Mode" + id + " = MODE" + dev + "0\n" + "Out" + id + " = FRE_OUTPUT" + dev +
                     "0\n" + "Cur" + id + " = CUR_OUTPUT" + dev + "0\n" + "Vol" + id +
                     " = VOL_OUTPUT" + dev + "0\n" + "Set" + id + " = FRE_SET" + dev + "0\n" +
                     "Power" + id + " = POWER" + dev + "0\n" + "Previous" + id + " = ALM" + dev +
                     "0\n" + "Latest" + id + " = ALM" + dev + "1\n";
  for (int bit = 0; bit < 8; ++bit)
    tags += "Sts" + id + "_" + std::to_string(bit) + " = STS" + dev + std::to_string(bit) + "\n";
  tags += "Link" + id + " = DEVICELINK" + dev + "\n";
  tags += "Poll" + id + " = ENDEVICELINK" + dev + "\n";
  return tags;
}

const std::string kTwoInverters = EveryItem(0, 1) + EveryItem(1, 2) + "Line = COMMLINK\n";

class KernelLine : public KernelChannelTest {
 protected:
  void SetUp() override {
    KernelChannelTest::SetUp();
    host.SetSetting("KORVADINE_PORT_COM1", simulator.Path().c_str());
    block.SetTimeout(200);
  }

  Answer Scan() {
    const Answer answer = host.OnDataRead();
    EXPECT_NE(answer.text.find("scan "), std::string::npos) << answer.text;
    return answer;
  }
  void ScanGood() {
    const Answer answer = Scan();
    EXPECT_TRUE(answer.ok) << answer.text;
  }
  // Queues the writes, then one write pass that must have them all acknowledged.
  void WriteGood(std::initializer_list<std::pair<const char*, const char*>> writes) {
    for (const auto& [tag, value] : writes) EXPECT_EQ(host.QueueWrite(kChannel, tag, value), "");
    const Answer answer = host.OnDataWrite();
    EXPECT_TRUE(answer.ok) << answer.text;
    for (const auto& [tag, value] : writes) EXPECT_EQ(Tag(tag).writeState, KV_WRITE_DONE) << tag;
  }
  // The device entry's line of GetDeviceStatus.
  std::string DeviceLine(int entry) {
    const Answer status = host.GetDeviceStatus();
    EXPECT_TRUE(status.ok) << status.text;
    std::istringstream lines(status.text);
    const std::string start = "entry " + std::to_string(entry) + ",";
    for (std::string line; std::getline(lines, line);)
      if (line.rfind(start, 0) == 0) return line;
    ADD_FAILURE() << "no line for entry " << entry << " in " << status.text;
    return "";
  }
  // The number after `counter` in the device entry's status line ("requests 12").
  int64_t Counter(int entry, const std::string& counter) {
    const std::string line = DeviceLine(entry);
    const size_t at = line.find(counter + " ");
    if (at == std::string::npos) return -1;
    return std::stoll(line.substr(at + counter.size() + 1));
  }

  SimulatorProcess simulator{SimulatorProcess::LineUse::kLeaveClosed};
};

TEST_F(KernelLine, ReadsAndWritesEveryItemOfTwoInverters) {
  const Answer started = Start(kTwoInverters);
  ASSERT_TRUE(started.ok) << started.text;
  // The factory line of the inverters, from the block's settings bytes.
  EXPECT_NE(started.text.find("COM1 (" + simulator.Path() + ") 19200 8E2"), std::string::npos)
      << started.text;
  // Per inverter one request each for MODE, FRE_OUTPUT, CUR_OUTPUT, VOL_OUTPUT, ALM, STS.
  EXPECT_NE(started.text.find("12 read requests"), std::string::npos) << started.text;

  WriteGood({{"Mode1", "1"}, {"Mode2", "2"}});
  ScanGood();
  EXPECT_EQ(Value("Mode1"), 1);
  EXPECT_EQ(Value("Mode2"), 2);
  EXPECT_EQ(Field(simulator.Status(1), "mode"), "1");
  EXPECT_EQ(Field(simulator.Status(2), "mode"), "2");

  WriteGood({{"Mode1", "0"}, {"Mode2", "0"}});
  WriteGood({{"Set1", "600"}, {"Set2", "1200"}, {"Power1", "2"}, {"Power2", "4"}});
  EXPECT_EQ(Value("Set1"), 600);
  EXPECT_EQ(Value("Set2"), 1200);
  EXPECT_EQ(Field(simulator.Status(1), "set"), "600");
  EXPECT_EQ(Field(simulator.Status(2), "run"), "rev");

  for (int scan = 0; scan < kMaxScans && (Value("Out1") != 600 || Value("Out2") != 1200); ++scan)
    ScanGood();
  ASSERT_EQ(Value("Out1"), 600);
  ASSERT_EQ(Value("Out2"), 1200);
  ScanGood();  // once more, now that both are steady

  for (int n : {1, 2}) {
    SCOPED_TRACE("inverter " + std::to_string(n));
    const std::string id = std::to_string(n);
    const std::string status = simulator.Status(n);
    EXPECT_EQ(Value("Mode" + id), 0);
    EXPECT_EQ(Value("Out" + id), Number(status, "out"));
    EXPECT_EQ(Value("Cur" + id), Number(status, "current"));
    EXPECT_EQ(Value("Vol" + id), Number(status, "voltage"));
    EXPECT_GT(Value("Cur" + id), 0);
    EXPECT_GT(Value("Vol" + id), 0);
    const int bits = std::stoi(Field(status, "status"), nullptr, 16);
    for (int bit = 0; bit < 8; ++bit) {
      const KvTagRecord sts = Tag("Sts" + id + "_" + std::to_string(bit));
      EXPECT_EQ(sts.value, (bits >> bit) & 1) << "bit " << bit;
      EXPECT_EQ(sts.isBoolean, 1);
    }
    EXPECT_EQ(Value("Sts" + id + "_0"), 1);       // running
    EXPECT_EQ(Value("Sts" + id + "_1"), n == 1);  // forward
    EXPECT_EQ(Value("Sts" + id + "_2"), n == 2);  // reverse
    EXPECT_EQ(Value("Sts" + id + "_3"), 1);       // up to frequency
    EXPECT_EQ(Value("Previous" + id), 0);
    EXPECT_EQ(Value("Latest" + id), 0);
    EXPECT_EQ(Value("Link" + id), 1);
    EXPECT_EQ(Value("Poll" + id), 1);
  }
  EXPECT_EQ(Value("Line"), 1);

  WriteGood({{"Power1", "0"}, {"Power2", "0"}});
  EXPECT_EQ(Field(simulator.Status(1), "run"), "stop");
  EXPECT_EQ(Field(simulator.Status(2), "run"), "stop");

  // Every tag holds a good value with its time stamp.
  const std::vector<KvTagRecord> tags = host.Tags(kChannel);
  EXPECT_EQ(tags.size(), 2 * 18 + 1);
  for (const KvTagRecord& tag : tags) {
    EXPECT_EQ(tag.quality, KV_QUALITY_GOOD) << tag.name;
    EXPECT_GT(tag.timeStamp, 0) << tag.name;
  }
  const auto channel = host.Channel(kChannel);
  ASSERT_TRUE(channel);
  EXPECT_EQ(channel->lineUp, 1);
  EXPECT_EQ(channel->pendingWrites, 0);
}

}  // namespace
}  // namespace kv::test
