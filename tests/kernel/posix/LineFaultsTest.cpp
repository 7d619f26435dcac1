// The line's faults end to end: the driver and the working kernel, as a host program has them,
// against the simulated inverters. Whatever a fault does to a reply, the scan or the write pass
// reports it, no tag shows a value the inverter did not have, every write is acknowledged or
// reported failed, and the next scan recovers.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "support/KernelLine.h"
#include "support/simulator/SimulatorProcess.h"

namespace kv::test {
namespace {

// Station 1 (entry 0) in computer-link mode takes the writes; station 2 (entry 1) in external
// mode, with an alarm in its history, answers the reads the faults spoil. Its values differ
// from item to item, so that a reply taken for another item's shows. Station 1 is read once
// more after station 2.
const char kTags[] =
    "Mode1 = MODE0\n"
    "Set1 = FRE_SET0\n"
    "Mode2 = MODE1:0\n"
    "Out2 = FRE_OUTPUT1:0\n"
    "Latest2 = ALM1:1\n"
    "Running2 = STS1:0\n"
    "Link2 = DEVICELINK1:\n"
    "Line = COMMLINK\n"
    "Current1 = CUR_OUTPUT0\n";

class LineFaults : public KernelLineTest {
 protected:
  void SetUp() override {
    KernelLineTest::SetUp();
    line = scratch.Path() / "line";
    StartSimulator();
    host.SetSetting("KORVADINE_PORT_COM1", line.c_str());
    block.SetTimeout(100);
  }

  // A new simulator behind the same link, its inverters as the tests want them.
  void StartSimulator() {
    simulator = std::make_unique<SimulatorProcess>(SimulatorProcess::LineUse::kLeaveClosed, "1,2",
                                                   std::vector<std::string>{"--link", line});
    ASSERT_EQ(simulator->Control("alarm 2 0x30"), "ok");
    ASSERT_EQ(simulator->Control("reset 2"), "ok");
    ASSERT_EQ(simulator->Control("set 2 mode 1"), "ok");
  }

  // Every tag with a good value holds what its inverter has; a tag with a bad one keeps the
  // last good value, which here never changes.
  void ExpectTrueValues() {
    const std::string one = simulator->Status(1);
    const std::string two = simulator->Status(2);
    const int alarms = std::stoi(Field(two, "alarms"), nullptr, 16);
    const int status = std::stoi(Field(two, "status"), nullptr, 16);
    struct Truth {
      const char* tag;
      double value;
    };
    const Truth truths[] = {
        {"Mode1", Number(one, "mode")},
        {"Mode2", Number(two, "mode")},
        {"Out2", Number(two, "out")},
        {"Latest2", static_cast<double>(alarms & 0xFF)},
        {"Running2", static_cast<double>(status & 1)},
        {"Current1", Number(one, "current")},
    };
    for (const Truth& truth : truths) {
      const KvTagRecord record = Tag(truth.tag);
      if (record.quality == KV_QUALITY_NOT_READ) continue;
      EXPECT_EQ(record.value, truth.value) << truth.tag << ", quality " << record.quality;
    }
    const KvTagRecord set = Tag("Set1");
    if (set.writeState == KV_WRITE_DONE) {
      EXPECT_EQ(set.value, Number(one, "set"));
    }
  }

  // Each of `faults` (by spaces) on the next request to `station`.
  void Inject(int station, const std::string& faults) {
    std::istringstream words(faults);
    for (std::string fault; words >> fault;)
      ASSERT_EQ(simulator->Control("fault " + std::to_string(station) + " " + fault + "*1"), "ok");
  }

  // Every tag that is read; a write-only tag has a value once a write of it was acknowledged.
  void ExpectAllGood() {
    for (const KvTagRecord& record : host.Tags(kChannel))
      if (record.access != 1) {
        EXPECT_EQ(record.quality, KV_QUALITY_GOOD) << record.name;
      }
  }

  std::filesystem::path line;
  std::unique_ptr<SimulatorProcess> simulator;
};

struct ReplyFault {
  std::string fault;   // the simulator's faults, by spaces, each for one request
  std::string reason;  // in the scan's or the pass's text; empty: the reply is still taken
  std::string writeReason;
  bool endsWrite = false;  // a refusal that ends the write: it is not sent again
};

std::vector<ReplyFault> ReplyFaults() {
  std::vector<ReplyFault> faults;
  for (const char code : std::string("0123456789ABCDEF")) {
    const std::string refused = std::string("refused (NAK ") + code + ")";
    const bool ends = code == 'A' || code == 'B' || code == 'C';
    faults.push_back({std::string("nak=") + code, refused, refused, ends});
  }
  const std::vector<ReplyFault> others = {
      {"bad-sum", "wrong sum check", ""},  // an ACK carries no sum check
      {"short", "reply cut short", "reply cut short"},
      {"short=1", "reply cut short", "reply cut short"},
      {"garbage", "", ""},
      {"garbage=40", "", ""},
      {"trail", "", ""},
      {"trail=40", "", ""},
      {"garbage=3 trail=3", "", ""},
      {"no-reply", "no reply (time-out)", "no reply (time-out)"},
  };
  faults.insert(faults.end(), others.begin(), others.end());
  return faults;
}

TEST_F(LineFaults, EveryReplyFaultOnAReadAndOnAWrite) {
  const Answer started = Start(kTags);
  ASSERT_TRUE(started.ok) << started.text;
  ScanGood();
  ExpectAllGood();
  ExpectTrueValues();
  int value = 1000;
  for (const ReplyFault& c : ReplyFaults()) {
    SCOPED_TRACE(c.fault);
    Inject(2, c.fault);
    const Answer read = Scan();
    EXPECT_EQ(read.ok, c.reason.empty()) << read.text;
    if (!c.reason.empty()) {
      EXPECT_NE(read.text.find("Mode2 (MODE1:0): " + c.reason), std::string::npos) << read.text;
    }
    ExpectTrueValues();
    ScanGood();
    ExpectAllGood();
    ExpectTrueValues();

    value += 10;
    const std::string written = std::to_string(value);
    ASSERT_EQ(host.QueueWrite(kChannel, "Set1", written), "");
    Inject(1, c.fault);
    const Answer pass = host.OnDataWrite();
    if (c.writeReason.empty()) {
      EXPECT_TRUE(pass.ok) << pass.text;
    } else if (c.endsWrite) {
      EXPECT_FALSE(pass.ok);
      EXPECT_NE(pass.text.find("Set1 (FRE_SET0) = " + written + ": " + c.writeReason + ": "),
                std::string::npos)
          << pass.text;
      EXPECT_NE(pass.text.find("; not sent again"), std::string::npos) << pass.text;
      EXPECT_EQ(Tag("Set1").writeState, KV_WRITE_REFUSED);
      EXPECT_EQ(host.Channel(kChannel)->pendingWrites, 0);
      const Answer again = host.OnDataWrite();
      EXPECT_EQ(again.text, "0 writes sent, 0 acknowledged");
      EXPECT_EQ(Tag("Set1").writeState, KV_WRITE_REFUSED);
      continue;
    } else {
      EXPECT_FALSE(pass.ok);
      EXPECT_NE(pass.text.find("Set1 (FRE_SET0) = " + written + ": " + c.writeReason),
                std::string::npos)
          << pass.text;
      EXPECT_EQ(Tag("Set1").writeState, KV_WRITE_FAILED);
      EXPECT_EQ(host.Channel(kChannel)->pendingWrites, 1);
      const Answer again = host.OnDataWrite();
      EXPECT_TRUE(again.ok) << again.text;
    }
    EXPECT_EQ(Tag("Set1").writeState, KV_WRITE_DONE);
    EXPECT_EQ(Value("Set1"), value);
    EXPECT_EQ(Field(simulator->Status(1), "set"), written);
    EXPECT_EQ(host.Channel(kChannel)->pendingWrites, 0);
  }
  ScanGood();
  ExpectTrueValues();
}

// A reply later than its time-out (but within twice the time-out) arrives while the next
// request would be out: after a request that timed out the line is given the time-out once
// more, and what comes meanwhile is set aside. Another station's late reply is set aside by
// its station.
TEST_F(LineFaults, LateReplyIsNotTakenForTheNextRequests) {
  struct Case {
    const char* name;
    const char* fault;  // on station 2, whose MODE1:0 goes first
    bool skipSilent;    // Option1: the rest of a silent device waits for the next scan
  };
  const Case cases[] = {
      {"next request to the same station", "delay=80*1", false},
      {"next request to the same station, later", "delay=120*1", false},
      {"next request to the other station", "delay=80*1", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    block = FactoryBlock();
    block.SetTimeout(100);
    block.SetOption(1, c.skipSilent);
    const Answer started = Start(kTags);
    ASSERT_TRUE(started.ok) << started.text;
    ScanGood();
    ASSERT_EQ(simulator->Control(std::string("fault 2 ") + c.fault), "ok");
    const Answer late = Scan();
    EXPECT_NE(late.text.find("Mode2 (MODE1:0): no reply (time-out)"), std::string::npos)
        << late.text;
    ExpectTrueValues();
    EXPECT_EQ(Quality("Out2"), c.skipSilent ? KV_QUALITY_BAD : KV_QUALITY_GOOD) << late.text;
    EXPECT_EQ(Quality("Current1"), KV_QUALITY_GOOD);
    ScanGood();
    ExpectAllGood();
    ExpectTrueValues();
    host.FreeDriver();
  }
}

// The simulator ends, so its pseudo-terminal goes, and a new one starts behind the same link:
// the kernel opens the port again and the link comes back without a new IniDriver.
TEST_F(LineFaults, PortThatVanishesAndComesBackIsOpenedAgain) {
  const Answer started = Start(kTags);
  ASSERT_TRUE(started.ok) << started.text;
  ScanGood();
  EXPECT_EQ(Value("Line"), 1);

  simulator.reset();
  for (int scan = 0; scan < 3; ++scan) {
    SCOPED_TRACE("scan " + std::to_string(scan) + " without the port");
    const Answer gone = Scan();
    EXPECT_FALSE(gone.ok);
    EXPECT_NE(gone.text.find("line failure"), std::string::npos) << gone.text;
    EXPECT_EQ(Value("Line"), 0);
    EXPECT_EQ(Value("Link2"), 0);
    EXPECT_EQ(Quality("Mode2"), KV_QUALITY_BAD);
    EXPECT_EQ(Value("Mode2"), 1);  // the last good value
  }
  ASSERT_EQ(host.QueueWrite(kChannel, "Set1", "777"), "");
  const Answer unsent = host.OnDataWrite();
  EXPECT_FALSE(unsent.ok);
  EXPECT_NE(unsent.text.find("Set1 (FRE_SET0) = 777: line failure"), std::string::npos)
      << unsent.text;
  EXPECT_EQ(Tag("Set1").writeState, KV_WRITE_FAILED);
  EXPECT_EQ(host.Channel(kChannel)->pendingWrites, 1);

  StartSimulator();
  ScanGood();
  ExpectAllGood();
  ExpectTrueValues();
  EXPECT_EQ(Value("Line"), 1);
  EXPECT_EQ(Value("Link2"), 1);
  const Answer sent = host.OnDataWrite();
  EXPECT_TRUE(sent.ok) << sent.text;
  EXPECT_EQ(Tag("Set1").writeState, KV_WRITE_DONE);
  EXPECT_EQ(Field(simulator->Status(1), "set"), "777");
  EXPECT_NE(Log().find("opened COM1 again"), std::string::npos) << Log();
}

}  // namespace
}  // namespace kv::test
