// The driver object on the scripted line: it orchestrates scans and write passes through the
// transaction, the link status and the write queue; writes end at a refusal and expire on a
// silent line; a device that stays silent is demoted and probed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/parts/ScriptedChannel.h"

namespace kv::test {
namespace {

constexpr const char* kTwoSpeeds =
    "Speed1 = FRE_OUTPUT1:0\nSpeed2 = FRE_OUTPUT2:0\nLink2 = DEVICELINK2:\nLine = COMMLINK\n";

using Driver = ScriptedChannelTest;

TEST_F(Driver, ScanTakesTheValuesAndKeepsTheLinks) {
  ASSERT_TRUE(Start(kTwoSpeeds).ok);
  line.Reply(ReadReply(1, "1770")).Reply(Nak(2, 'B'));
  const KernelAnswer scan = Scan();
  EXPECT_FALSE(scan.ok);
  EXPECT_NE(scan.text.find("scan 1: 2 requests, 1 good"), std::string::npos) << scan.text;
  EXPECT_NE(scan.text.find("Speed2 (FRE_OUTPUT2:0): refused (NAK B)"), std::string::npos)
      << scan.text;
  EXPECT_EQ(Tag(0).quality, KV_QUALITY_GOOD);
  EXPECT_EQ(Tag(0).value, 6000);  // 60.00 Hz
  EXPECT_STREQ(Tag(1).reason, "refused (NAK B)");
  EXPECT_EQ(Tag(2).value, 1);  // a refusal is an answer
  EXPECT_EQ(Tag(3).value, 1);
  EXPECT_EQ(line.Requests().size(), 2u);
}

TEST_F(Driver, RefusalThatNoRepeatMendsEndsTheWrite) {
  struct Case {
    char code;
    const char* meaning;
  };
  const Case cases[] = {
      {'A',
       "refused (NAK A): the inverter is not in computer-link operation; write MODE = 0 "
       "first, or set Pr.79 = 0 and Pr.340 = 1"},
      {'B', "refused (NAK B): the inverter does not know the instruction"},
      {'C', "refused (NAK C): the value is outside what the inverter accepts"},
  };
  Block().WriteRetry = 2;
  ASSERT_TRUE(Start("Set1 = FRE_SET1:0\n").ok);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    const size_t before = line.Requests().size();
    ASSERT_EQ(Queue("Set1", "500"), "");
    line.Reply(Nak(1, c.code));
    const KernelAnswer pass = WritePass();
    EXPECT_FALSE(pass.ok);
    EXPECT_NE(
        pass.text.find(std::string("Set1 (FRE_SET1:0) = 500: ") + c.meaning + "; not sent again"),
        std::string::npos)
        << pass.text;
    EXPECT_EQ(Tag(0).writeState, KV_WRITE_REFUSED);
    EXPECT_STREQ(Tag(0).writeMessage, c.meaning);
    EXPECT_EQ(PendingWrites(), 0);
    EXPECT_NE(Log().find(std::string("FAILED write Set1 (FRE_SET1:0) = 500: ") + c.meaning),
              std::string::npos);
    EXPECT_EQ(WritePass().text, "0 writes sent, 0 acknowledged");
    EXPECT_EQ(line.Requests().size(), before + 1);  // neither retried nor sent again
  }
}

// A NAK of a transmission error (codes 0 to 7) may be mended by a repeat: the write stays.
TEST_F(Driver, TransmissionErrorKeepsTheWrite) {
  ASSERT_TRUE(Start("Set1 = FRE_SET1:0\n").ok);
  ASSERT_EQ(Queue("Set1", "500"), "");
  line.Reply(Nak(1, '2')).Reply(Ack(1));
  const KernelAnswer failed = WritePass();
  EXPECT_NE(failed.text.find("refused (NAK 2); kept for the next write pass"), std::string::npos)
      << failed.text;
  EXPECT_EQ(Tag(0).writeState, KV_WRITE_FAILED);
  EXPECT_TRUE(WritePass().ok);
  EXPECT_EQ(Tag(0).writeState, KV_WRITE_DONE);
}

// A run command typed while the inverter is silent is not sent once it is older than the
// expiry, even when the inverter answers again.
TEST_F(Driver, WriteKeptOnASilentLineExpires) {
  ASSERT_TRUE(Start("Power1 = POWER1:0\n").ok);
  ASSERT_EQ(Queue("Power1", "2"), "");
  line.Silence();
  const KernelAnswer silent = WritePass();
  EXPECT_NE(silent.text.find("no reply (time-out); kept for the next write pass"),
            std::string::npos)
      << silent.text;
  EXPECT_EQ(PendingWrites(), 1);
  line.Wait(5000);
  line.Reply(Ack(1));
  const KernelAnswer expired = WritePass();
  EXPECT_EQ(expired.text,
            "0 writes sent, 0 acknowledged; failed: Power1 = 2: expired: not sent within 5 s");
  EXPECT_EQ(Tag(0).writeState, KV_WRITE_EXPIRED);
  EXPECT_STREQ(Tag(0).writeMessage, "expired: not sent within 5 s");
  EXPECT_EQ(PendingWrites(), 0);
  EXPECT_EQ(line.Requests().size(), 1u);
  EXPECT_EQ(line.Unanswered(), 1u);
  EXPECT_NE(Log().find("FAILED write Power1 = 2: expired: not sent within 5 s"), std::string::npos);
}

TEST_F(Driver, WriteQueuedDuringAShortOutageGoesOutWithinTheExpiry) {
  ASSERT_TRUE(Start("Power1 = POWER1:0\n").ok);
  ASSERT_EQ(Queue("Power1", "2"), "");
  line.Silence().Reply(Ack(1));
  EXPECT_FALSE(WritePass().ok);
  line.Wait(3000);
  EXPECT_TRUE(WritePass().ok);
  EXPECT_EQ(Tag(0).writeState, KV_WRITE_DONE);
  EXPECT_EQ(line.Requests().size(), 2u);
}

// The expiry counts from the newest value of the tag.
TEST_F(Driver, ExpiryIsASettingOfTheChannel) {
  kernel::SetSetting(
      std::string(kernel::kWriteExpirySetting) + "_" + std::to_string(kScriptedChannel), "1500");
  ASSERT_TRUE(Start("Power1 = POWER1:0\n").ok);
  ASSERT_EQ(Queue("Power1", "2"), "");
  line.Wait(1000);
  ASSERT_EQ(Queue("Power1", "4"), "");
  line.Wait(1000);
  line.Reply(Ack(1));
  EXPECT_TRUE(WritePass().ok);
  ASSERT_EQ(Queue("Power1", "0"), "");
  line.Wait(1600);
  EXPECT_EQ(WritePass().text,
            "0 writes sent, 0 acknowledged; failed: Power1 = 0: expired: not sent within 1.5 s");
}

TEST_F(Driver, SettingThatIsNoNumberIsRefusedByName) {
  kernel::SetSetting(kernel::kDemoteAfterSetting, "three");
  const KernelAnswer started = Start(kTwoSpeeds);
  EXPECT_FALSE(started.ok);
  EXPECT_EQ(started.text,
            "KORVADINE_DEMOTE_AFTER is 'three'; a whole number from 0 to 1000 expected");
}

// Inverter 2 stays silent: after three failed transactions it is demoted for 10 s, costs the
// line nothing meanwhile, and is probed once the period ends.
TEST_F(Driver, SilentDeviceIsDemotedAndProbed) {
  ASSERT_TRUE(Start(kTwoSpeeds).ok);
  for (int scan = 1; scan <= 3; ++scan) {
    line.Reply(ReadReply(1, "1770")).Silence();
    Scan();
  }
  EXPECT_EQ(line.Requests().size(), 6u);
  EXPECT_NE(Log().find("demoted entry 2 for 10000 ms after 3 failed transactions in a row"),
            std::string::npos)
      << Log();
  line.Reply(ReadReply(1, "1770"));
  const KernelAnswer demoted = Scan();
  EXPECT_EQ(line.Requests().size(), 7u);
  EXPECT_NE(demoted.text.find("Speed2 (FRE_OUTPUT2:0): demoted"), std::string::npos)
      << demoted.text;
  EXPECT_EQ(Tag(0).quality, KV_QUALITY_GOOD);
  EXPECT_STREQ(Tag(1).reason, "demoted");
  EXPECT_EQ(Tag(2).value, 0);
  EXPECT_EQ(Tag(3).value, 1);
  EXPECT_NE(Status().text.find("demotions 1 (demoted)"), std::string::npos) << Status().text;

  // The probe goes unanswered: a new period.
  line.Wait(10000);
  line.Reply(ReadReply(1, "1770")).Silence();
  Scan();
  EXPECT_EQ(line.Requests().size(), 9u);
  line.Reply(ReadReply(1, "1770"));
  Scan();
  EXPECT_EQ(line.Requests().size(), 10u);
  EXPECT_NE(Status().text.find("demotions 2 (demoted)"), std::string::npos) << Status().text;

  // The probe is answered: the demotion ends.
  line.Wait(10000);
  line.Reply(ReadReply(1, "1770")).Reply(ReadReply(2, "0BB8"));
  EXPECT_TRUE(Scan().ok);
  EXPECT_EQ(Tag(1).quality, KV_QUALITY_GOOD);
  EXPECT_EQ(Tag(2).value, 1);
  EXPECT_NE(Status().text.find("demotions 2"), std::string::npos);
  EXPECT_EQ(Status().text.find("(demoted)"), std::string::npos) << Status().text;
}

TEST_F(Driver, DemotionOffWithZero) {
  kernel::SetSetting(kernel::kDemoteAfterSetting, "0");
  ASSERT_TRUE(Start(kTwoSpeeds).ok);
  for (int scan = 1; scan <= 5; ++scan) {
    line.Reply(ReadReply(1, "1770")).Silence();
    Scan();
  }
  EXPECT_EQ(line.Requests().size(), 10u);
  EXPECT_NE(Status().text.find("demotions 0"), std::string::npos);
}

// Option1 keeps its meaning within a scan: after a time-out the device's other requests of
// that scan are skipped; demotion counts transactions, not skipped requests.
TEST_F(Driver, Option1SkipsTheRestOfTheScanBeforeDemotion) {
  ASSERT_TRUE(Start("Speed2 = FRE_OUTPUT2:0\nVolt2 = VOL_OUTPUT2:0\n").ok);
  line.Silence();
  const KernelAnswer scan = Scan();
  EXPECT_NE(scan.text.find("Volt2 (VOL_OUTPUT2:0): skipped, the device did not answer"),
            std::string::npos)
      << scan.text;
  EXPECT_EQ(line.Requests().size(), 1u);
  EXPECT_NE(Status().text.find("demotions 0"), std::string::npos);
}

TEST_F(Driver, FreeDriverLogsTheChannelsStop) {
  ASSERT_TRUE(Start(kTwoSpeeds).ok);
  EXPECT_EQ(Log().find("stopped channel"), std::string::npos);
  Free();
  EXPECT_NE(Log().find(" stopped channel 7"), std::string::npos) << Log();
}

}  // namespace
}  // namespace kv::test
