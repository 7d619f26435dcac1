// The working kernel polls two simulated inverters over a pseudo-terminal. The test is a host
// program: it calls only the driver's exports and reads the values from the kernel's table.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "support/KernelLine.h"
#include "support/simulator/SimulatorProcess.h"

namespace kv::test {
namespace {

// The scan that waits for a ramp gives up after this many scans.
constexpr int kMaxScans = 200;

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

class KernelLine : public KernelLineTest {
 protected:
  void SetUp() override {
    KernelLineTest::SetUp();
    host.SetSetting("KORVADINE_PORT_COM1", simulator.Path().c_str());
    block.SetTimeout(200);
  }

  SimulatorProcess simulator{SimulatorProcess::LineUse::kLeaveClosed};
};

TEST_F(KernelLine, ReadsAndWritesEveryItemOfTwoInverters) {
  const Answer started = Start(kTwoInverters);
  ASSERT_TRUE(started.ok) << started.text;
  // The factory line of the inverters, from the default block's settings bytes.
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

// The driver's default block opens the inverters' factory line; the other codes of the
// settings bytes give the line they name.
TEST_F(KernelLine, SettingsBytesOpenTheLineTheyName) {
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;  // offsets 12 to 15; empty: the default block's own
    const char* line;
  };
  const Case cases[] = {
      {"default block", {}, "19200 8E2"},
      {"odd parity, one stop bit, 9600 baud", {8, 3, 1, 1}, "9600 8O1"},
      {"no parity, one stop bit", {8, 4, 2, 1}, "19200 8N1"},
      {"seven data bits, no parity, two stop bits", {7, 6, 2, 0}, "57600 7N2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    block = FactoryBlock();
    if (c.bytes.empty())
      EXPECT_EQ(std::vector<uint8_t>(block.Data() + 12, block.Data() + 17),
                (std::vector<uint8_t>{8, 4, 0, 0, 4}));
    else
      block.SetLine(c.bytes[0], c.bytes[1], c.bytes[2], c.bytes[3]);
    const Answer started = Start("Mode1 = MODE0\n");
    ASSERT_TRUE(started.ok) << started.text;
    EXPECT_NE(started.text.find("COM1 (" + simulator.Path() + ") " + c.line + ":"),
              std::string::npos)
        << started.text;
    const auto channel = host.Channel(kChannel);
    ASSERT_TRUE(channel);
    EXPECT_STREQ(channel->line, c.line);
    host.FreeDriver();
  }
}

TEST_F(KernelLine, MergedReadsDecodeIntoEveryTagTheyServe) {
  ASSERT_EQ(simulator.Control("alarm 2 0x10"), "ok");
  ASSERT_EQ(simulator.Control("reset 2"), "ok");
  ASSERT_EQ(simulator.Control("alarm 2 0x20"), "ok");
  std::string tags = "Previous = ALM1:0\nLatest = ALM1:1\n";
  for (int bit = 0; bit < 8; ++bit)
    tags += "Sts_" + std::to_string(bit) + " = STS1:" + std::to_string(bit) + "\n";
  const Answer started = Start(tags);
  ASSERT_TRUE(started.ok) << started.text;
  EXPECT_NE(started.text.find("10 tags, 10 valid, 2 read requests"), std::string::npos)
      << started.text;

  ScanGood();
  EXPECT_EQ(Counter(1, "requests"), 2);
  EXPECT_EQ(Value("Previous"), 0x10);
  EXPECT_EQ(Value("Latest"), 0x20);
  const int bits = std::stoi(Field(simulator.Status(2), "status"), nullptr, 16);
  EXPECT_EQ(bits & 0x80, 0x80);  // the alarm bit
  for (int bit = 0; bit < 8; ++bit) {
    const KvTagRecord sts = Tag("Sts_" + std::to_string(bit));
    EXPECT_EQ(sts.value, (bits >> bit) & 1) << "bit " << bit;
    EXPECT_EQ(sts.quality, KV_QUALITY_GOOD) << "bit " << bit;
  }
}

// A fault of one reply: the scan reports it, the tag keeps its last good value with a bad
// quality, and the next scan reads it again. With a retry the same scan recovers.
TEST_F(KernelLine, FaultyRepliesAreReportedRetriedAndNeverTaken) {
  struct Case {
    const char* fault;
    const char* reason;   // in the scan's text
    const char* counter;  // in GetDeviceStatus
  };
  const Case cases[] = {
      {"nak=B*1", "refused (NAK B)", "NAKs 1 (B: 1)"},
      {"bad-sum*1", "wrong sum check", "wrong sums 1"},
      {"short*1", "reply cut short", "cut short 1"},
  };
  ASSERT_EQ(simulator.Control("set 2 mode 1"), "ok");
  for (const int retries : {0, 1}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.fault) + ", read retries " + std::to_string(retries));
      block = FactoryBlock();
      block.SetTimeout(200);
      block.SetRetries(0, static_cast<uint8_t>(retries));
      const Answer started = Start("Mode1 = MODE0\nMode2 = MODE1:0\n");
      ASSERT_TRUE(started.ok) << started.text;
      ScanGood();
      ASSERT_EQ(Value("Mode2"), 1);
      const int64_t goodStamp = Tag("Mode2").timeStamp;

      ASSERT_EQ(simulator.Control(std::string("fault 2 ") + c.fault), "ok");
      const Answer faulty = Scan();
      EXPECT_NE(DeviceLine(1).find(c.counter), std::string::npos) << DeviceLine(1);
      EXPECT_EQ(Quality("Mode1"), KV_QUALITY_GOOD);
      EXPECT_EQ(Value("Mode2"), 1);
      if (retries == 0) {
        EXPECT_FALSE(faulty.ok);
        EXPECT_NE(faulty.text.find(std::string("Mode2 (MODE1:0): ") + c.reason), std::string::npos)
            << faulty.text;
        EXPECT_EQ(Quality("Mode2"), KV_QUALITY_BAD);
        EXPECT_EQ(Tag("Mode2").timeStamp, goodStamp) << "the time stamp is the good value's";
        EXPECT_EQ(Counter(1, "retries"), 0);
      } else {
        EXPECT_TRUE(faulty.ok) << faulty.text;
        EXPECT_EQ(Quality("Mode2"), KV_QUALITY_GOOD);
        EXPECT_EQ(Counter(1, "retries"), 1);
      }
      ScanGood();
      EXPECT_EQ(Quality("Mode2"), KV_QUALITY_GOOD);
      EXPECT_EQ(Value("Mode2"), 1);
      host.FreeDriver();
    }
  }
}

TEST_F(KernelLine, GarbageBeforeAReplyIsSetAside) {
  ASSERT_EQ(simulator.Control("set 2 mode 1"), "ok");
  ASSERT_TRUE(Start("Mode2 = MODE1:0\n").ok);
  ASSERT_EQ(simulator.Control("fault 2 garbage=6*1"), "ok");
  ScanGood();
  EXPECT_EQ(Value("Mode2"), 1);
  EXPECT_EQ(Quality("Mode2"), KV_QUALITY_GOOD);
  EXPECT_EQ(Counter(1, "good"), 1);
}

TEST_F(KernelLine, FailedTransactionsAreLoggedWithTheirBytes) {
  ASSERT_TRUE(Start("Mode2 = MODE1:0\n").ok);
  ScanGood();
  EXPECT_EQ(Log().find("good read"), std::string::npos) << "good transactions are not logged";

  ASSERT_EQ(simulator.Control("fault 2 nak=B*1"), "ok");
  EXPECT_FALSE(Scan().ok);
  // clang-format off
  // Request ENQ "02" "7B" "5" "10" CR, reply NAK "02" "B" CR.
  const std::string logged =
      "FAILED read Mode2 (MODE1:0): refused (NAK) code B; "
      "request 05 30 32 37 42 35 31 30 0D; reply 15 30 32 42 0D";
  // clang-format on
  EXPECT_NE(Log().find(logged), std::string::npos) << Log();

  const Answer verbose = host.WriteLog(1);
  EXPECT_NE(verbose.text.find("Korvadine.dll_COM1.log (verbose)"), std::string::npos)
      << verbose.text;
  ScanGood();
  EXPECT_NE(Log().find("good read Mode2 (MODE1:0): good reply; request 05 30 32 37 42 35 31 30 0D"),
            std::string::npos)
      << Log();
}

TEST_F(KernelLine, SilentStationTimesOutIsRetriedAndComesBack) {
  block.SetTimeout(100);
  block.SetRetries(0, 2);
  const Answer started = Start(
      "Mode1 = MODE0\nMode2 = MODE1:0\nOut2 = FRE_OUTPUT1:0\n"
      "Line = COMMLINK\nLink1 = DEVICELINK0:\nLink2 = DEVICELINK1:\n");
  ASSERT_TRUE(started.ok) << started.text;
  ScanGood();
  EXPECT_EQ(Value("Link2"), 1);

  ASSERT_EQ(simulator.Control("fault 2 no-reply"), "ok");
  const Answer silent = Scan();
  EXPECT_FALSE(silent.ok);
  EXPECT_NE(silent.text.find("Mode2 (MODE1:0): no reply (time-out)"), std::string::npos)
      << silent.text;
  // Option1: the rest of a silent device's requests wait for the next scan.
  EXPECT_NE(silent.text.find("Out2 (FRE_OUTPUT1:0): skipped"), std::string::npos) << silent.text;
  EXPECT_EQ(Counter(1, "requests"), 2 + 3);  // one try and two retries
  EXPECT_EQ(Counter(1, "time-outs"), 3);
  EXPECT_EQ(Counter(1, "retries"), 2);
  EXPECT_NE(DeviceLine(1).find("link down"), std::string::npos) << DeviceLine(1);
  EXPECT_NE(DeviceLine(0).find("link up"), std::string::npos) << DeviceLine(0);
  EXPECT_EQ(Value("Link2"), 0);
  EXPECT_EQ(Value("Link1"), 1);
  EXPECT_EQ(Value("Line"), 1);
  EXPECT_EQ(Quality("Mode1"), KV_QUALITY_GOOD);
  EXPECT_EQ(Quality("Mode2"), KV_QUALITY_BAD);
  EXPECT_EQ(Quality("Out2"), KV_QUALITY_BAD);
  EXPECT_EQ(Value("Mode2"), 0);  // the last good value

  ASSERT_EQ(simulator.Control("clear 2"), "ok");
  ScanGood();
  EXPECT_EQ(Value("Link2"), 1);
  EXPECT_EQ(Quality("Mode2"), KV_QUALITY_GOOD);
  EXPECT_EQ(Quality("Out2"), KV_QUALITY_GOOD);
}

TEST_F(KernelLine, LineIsDownWhileNoStationAnswers) {
  block.SetTimeout(100);
  ASSERT_TRUE(Start("Mode1 = MODE0\nMode2 = MODE1:0\nLine = COMMLINK\n").ok);
  ScanGood();
  EXPECT_EQ(Value("Line"), 1);
  ASSERT_EQ(simulator.Control("fault 1 no-reply"), "ok");
  ASSERT_EQ(simulator.Control("fault 2 no-reply"), "ok");
  EXPECT_FALSE(Scan().ok);
  EXPECT_EQ(Value("Line"), 0);
  EXPECT_EQ(host.Channel(kChannel)->lineUp, 0);
}

// Station 1 answers after its time-out, while the request to station 2 waits for its reply:
// that late reply is not station 2's.
TEST_F(KernelLine, LateReplyOfAnotherStationIsNotTaken) {
  block.SetTimeout(100);
  ASSERT_EQ(simulator.Control("set 2 mode 1"), "ok");
  ASSERT_TRUE(Start("Mode1 = MODE0\nMode2 = MODE1:0\n").ok);
  ScanGood();
  ASSERT_EQ(simulator.Control("fault 1 delay=80*1"), "ok");
  Scan();
  EXPECT_EQ(Value("Mode1"), 0);
  EXPECT_EQ(Value("Mode2"), 1);
  EXPECT_EQ(Quality("Mode2"), KV_QUALITY_GOOD);
  ScanGood();
  EXPECT_EQ(Value("Mode1"), 0);
  EXPECT_EQ(Value("Mode2"), 1);
}

TEST_F(KernelLine, EnDeviceLinkFalseStopsPollingThatDevice) {
  ASSERT_TRUE(
      Start("Mode1 = MODE0\nMode2 = MODE1:0\nPoll2 = ENDEVICELINK1:\nLink2 = DEVICELINK1:\n").ok);
  ScanGood();
  EXPECT_EQ(Value("Poll2"), 1);
  EXPECT_EQ(Counter(1, "requests"), 1);

  WriteGood({{"Poll2", "0"}});
  EXPECT_EQ(Value("Poll2"), 0);
  // A request that reached station 2 now would take this fault.
  ASSERT_EQ(simulator.Control("fault 2 nak=B*1"), "ok");
  for (int scan = 0; scan < 3; ++scan) ScanGood();
  EXPECT_EQ(Counter(1, "requests"), 1);
  EXPECT_NE(DeviceLine(1).find("not polled"), std::string::npos) << DeviceLine(1);
  EXPECT_EQ(Counter(0, "requests"), 4);
  EXPECT_EQ(Quality("Mode2"), KV_QUALITY_OUT_OF_SERVICE);
  EXPECT_EQ(Value("Mode2"), 0);
  EXPECT_EQ(Value("Link2"), 0);

  WriteGood({{"Poll2", "1"}});
  EXPECT_EQ(Value("Poll2"), 1);
  const Answer back = Scan();
  EXPECT_NE(back.text.find("Mode2 (MODE1:0): refused (NAK B)"), std::string::npos) << back.text;
  ScanGood();
  EXPECT_EQ(Counter(1, "requests"), 3);
  EXPECT_EQ(Quality("Mode2"), KV_QUALITY_GOOD);
  EXPECT_EQ(Value("Link2"), 1);
}

// A refusal no repeat mends (NAK A: not in computer-link operation) ends the write: reported
// with its meaning and mend, neither retried nor sent by a later pass.
TEST_F(KernelLine, WriteRefusedByTheInverterEndsThere) {
  block.SetRetries(1, 1);
  ASSERT_TRUE(Start("Set1 = FRE_SET0\nMode1 = MODE0\n").ok);
  ASSERT_EQ(simulator.Control("set 1 mode 2"), "ok");  // PU operation: no link writes
  ASSERT_EQ(host.QueueWrite(kChannel, "Set1", "1000"), "");

  const Answer refused = host.OnDataWrite();
  EXPECT_FALSE(refused.ok);
  EXPECT_NE(refused.text.find("Set1 (FRE_SET0) = 1000: refused (NAK A): the inverter is not in "
                              "computer-link operation; write MODE = 0 first"),
            std::string::npos)
      << refused.text;
  const KvTagRecord set = Tag("Set1");
  EXPECT_EQ(set.writeState, KV_WRITE_REFUSED);
  EXPECT_NE(std::string(set.writeMessage).find("NAK A"), std::string::npos) << set.writeMessage;
  EXPECT_EQ(host.Channel(kChannel)->pendingWrites, 0);
  EXPECT_EQ(Counter(0, "NAKs"), 1);  // not retried
  EXPECT_NE(Log().find("FAILED write Set1 (FRE_SET0) = 1000: refused (NAK A)"), std::string::npos)
      << Log();

  ASSERT_EQ(simulator.Control("set 1 mode 0"), "ok");
  EXPECT_TRUE(host.OnDataWrite().ok);
  EXPECT_EQ(Counter(0, "NAKs"), 1);
  EXPECT_EQ(Tag("Set1").writeState, KV_WRITE_REFUSED);
  EXPECT_EQ(Field(simulator.Status(1), "set"), "0");
}

// The driver asks for one queued write per tag ("WriteQueueOverrite"): a newer value takes
// the place of one not yet sent.
TEST_F(KernelLine, QueuedWritesGoOutBeforeTheNextScansReads) {
  ASSERT_TRUE(Start("Mode1 = MODE0\n").ok);
  ScanGood();
  EXPECT_EQ(Value("Mode1"), 0);
  ASSERT_EQ(host.QueueWrite(kChannel, "Mode1", "2"), "");
  ASSERT_EQ(host.QueueWrite(kChannel, "Mode1", "1"), "");
  EXPECT_EQ(Tag("Mode1").writeState, KV_WRITE_PENDING);
  EXPECT_EQ(host.Channel(kChannel)->pendingWrites, 1);
  const Answer written = host.OnDataWrite();
  EXPECT_TRUE(written.ok) << written.text;
  EXPECT_EQ(written.text, "1 writes sent, 1 acknowledged");
  ScanGood();
  EXPECT_EQ(Value("Mode1"), 1);
  EXPECT_EQ(Field(simulator.Status(1), "mode"), "1");
}

}  // namespace
}  // namespace kv::test
