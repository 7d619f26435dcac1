// The link status: which outcomes keep a device and the line linked, and the link-status
// tags' values.
#include "hostlibs/kernel/LinkStatus.h"

#include <gtest/gtest.h>

namespace kv::kernel {
namespace {

// Checks how the results of exchanges turn into link states, tag values and counters. Settle sets
// a device's link from one result, EndScan sets the line's from whether it is open and how many
// requests were sent and answered, and TagValue combines these with the polling switches. Count
// works apart from the links and adds one attempt to the device's counters. The helper here uses
// one number for three fields, so Entry(1) holds 1, "1", 1, 2 and "E500".
DeviceEntry Entry(int32_t entry) {
  return {entry, std::to_string(entry), entry, 2, "E500"};
}

TEST(LinkStatus, AnAnswerIsAGoodReplyOrARefusal) {
  struct Case {
    Result result;
    bool answered;
  };
  // A refusal proves the station is there, so it counts as an answer. A wrong sum or a reply cut
  // short does not, although bytes came in.
  const Case cases[] = {{Result::kGood, true},      {Result::kRefused, true},
                        {Result::kWrongSum, false}, {Result::kIncomplete, false},
                        {Result::kTimeout, false},  {Result::kDecodeFailed, false},
                        {Result::kLineError, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(ResultText(c.result));
    EXPECT_EQ(Answered(c.result), c.answered);
    DeviceState device;
    device.Settle(c.result);
    EXPECT_EQ(device.linked, c.answered);
  }
}

// Every station refusing at once: the line and each device stay linked.
TEST(LinkStatus, EveryStationRefusingKeepsTheLinksUp) {
  LinkStatus link;
  link.AddDevice(Entry(1));
  link.AddDevice(Entry(2));
  link.BeginScan();
  int32_t answered = 0;
  for (const int32_t entry : {1, 2}) {
    link.Device(entry)->Settle(Result::kRefused);
    // Both refusals count, so EndScan gets 2 sent and 2 answered; with 0 answered the line would
    // be down.
    if (Answered(Result::kRefused)) ++answered;
  }
  link.EndScan(true, 2, answered);
  EXPECT_TRUE(link.TagValue(TagKind::kCommLink, nullptr));
  EXPECT_TRUE(link.TagValue(TagKind::kDeviceLink, link.Device(1)));
  EXPECT_TRUE(link.TagValue(TagKind::kDeviceLink, link.Device(2)));
}

TEST(LinkStatus, LineIsUpWhenOpenAndSomeDeviceAnsweredOrNothingWasSent) {
  struct Case {
    bool open;
    int32_t sent;
    int32_t answered;
    bool up;
  };
  // One answer out of three is enough to keep the line up. With nothing sent there is no silence
  // to judge, so being open decides alone.
  const Case cases[] = {
      {true, 3, 1, true}, {true, 3, 0, false}, {true, 0, 0, true}, {false, 0, 0, false}};
  for (const Case& c : cases) {
    LinkStatus link;
    link.EndScan(c.open, c.sent, c.answered);
    EXPECT_EQ(link.LineUp(), c.up) << c.open << " " << c.sent << " " << c.answered;
  }
}

TEST(LinkStatus, TagsFollowPollingAndLinks) {
  LinkStatus link;
  link.AddDevice(Entry(1));
  // A reference to the entry inside the link status, so switching its polling below is seen by
  // TagValue.
  DeviceState& device = *link.Device(1);
  device.Settle(Result::kGood);
  link.EndScan(true, 1, 1);
  EXPECT_TRUE(link.TagValue(TagKind::kDeviceLink, &device));
  EXPECT_TRUE(link.TagValue(TagKind::kEnDeviceLink, &device));
  device.polled = false;
  // The good result settled above still stands; the tag goes false because the device is no longer
  // polled.
  EXPECT_FALSE(link.TagValue(TagKind::kDeviceLink, &device));
  EXPECT_FALSE(link.TagValue(TagKind::kEnDeviceLink, &device));
  EXPECT_FALSE(link.Polls(device));
  device.polled = true;
  link.SetLinePolled(false);
  EXPECT_FALSE(link.TagValue(TagKind::kCommLink, nullptr));
  EXPECT_FALSE(link.TagValue(TagKind::kEnCommLink, nullptr));
  EXPECT_FALSE(link.TagValue(TagKind::kDeviceLink, &device));
  // Switching off the line's polling takes the device's link tag down but leaves the device's own
  // switch as it was.
  EXPECT_TRUE(link.TagValue(TagKind::kEnDeviceLink, &device));
  EXPECT_FALSE(link.TagValue(TagKind::kDeviceLink, nullptr));
  EXPECT_EQ(link.Device(7), nullptr);
}

TEST(LinkStatus, ItemNamesOfTheLinkTags) {
  EXPECT_EQ(TagKindOf("COMMLINK"), TagKind::kCommLink);
  EXPECT_EQ(TagKindOf("DEVICELINK"), TagKind::kDeviceLink);
  EXPECT_EQ(TagKindOf("ENCOMMLINK"), TagKind::kEnCommLink);
  EXPECT_EQ(TagKindOf("ENDEVICELINK"), TagKind::kEnDeviceLink);
  EXPECT_EQ(TagKindOf("FRE_OUTPUT"), TagKind::kItem);
}

TEST(LinkStatus, DeviceCountsEachAttemptAndItsRefusalCode) {
  DeviceState device;
  device.entry = Entry(1);
  Attempt attempt;
  attempt.result = Result::kRefused;
  attempt.nakCode = 'A';
  device.Count(attempt);
  attempt.result = Result::kTimeout;
  device.Count(attempt);
  EXPECT_EQ(device.counters.requests, 2);
  EXPECT_EQ(device.counters.naks, 1);
  // The attempt record is reused, so the timed-out one still carries 'A'. The code stays at 1
  // because it is counted for a refusal alone.
  EXPECT_EQ(device.counters.nakCodes.at('A'), 1);
  EXPECT_EQ(device.counters.timeouts, 1);
}

}  // namespace
// Echoed bytes are counted on their own: a line that only echoes shows no time-outs, noise or
// replies cut short.
TEST(LinkStatus, EchoedBytesAreCountedApartFromFaults) {
  DeviceState device;
  device.entry = Entry(1);
  Attempt attempt;
  attempt.result = Result::kGood;
  attempt.echoed = 9;
  device.Count(attempt);
  device.Count(attempt);
  // Two attempts of 9 echoed bytes each add up to 18.
  EXPECT_EQ(device.counters.echoed, 18);
  EXPECT_EQ(device.counters.good, 2);
  const std::string status = device.StatusLine();
  EXPECT_NE(status.find("time-outs 0, cut short 0, NAKs 0, wrong sums 0, undecoded 0, echoed 18,"),
            std::string::npos)
      << status;
}

}  // namespace kv::kernel
