// The transaction on the scripted line: replies through the framing, retries, other
// stations' replies set aside, and the second wait after a request without a whole reply.
#include "hostlibs/kernel/Transaction.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/ScriptedLine.h"

namespace kv::kernel {
namespace {

using test::Piece;
using test::ScriptedLine;

// Runs transactions against a scripted line and checks the outcome, the frames handed to the judge
// and the attempts reported. Each test scripts the answers first, then RunOn sends the request
// frames, judges replies with Judge and gathers everything in an Exchange. The scripted line is
// also the clock, so delays and time-outs pass in virtual time. The times in an answer are
// milliseconds after the request.
const std::string kRequest =
    "\x05"
    "01"
    "7A5"
    "??";  // to station 01
// The control byte has a literal of its own because a hex escape takes in every hex digit that
// follows: "\x0201" would be read as a single character.
const std::string kGood =
    "\x02"
    "01"
    "1770"
    "??"
    "\r";
const std::string kLate =
    "\x02"
    "01"
    "0BB8"
    "??"
    "\r";  // station 01's answer to an older request
const std::string kOther =
    "\x02"
    "02"
    "0000"
    "??"
    "\r";
const std::string kAck =
    "\x06"
    "01"
    "\r";
const std::string kNakA =
    "\x15"
    "01"
    "A"
    "\r";

// Judges as the driver does, by the frame alone, and keeps every frame it was given.
struct Judge {
  std::vector<std::string> frames;
  Result operator()(size_t, const std::string& frame) {
    frames.push_back(frame);
    // back() needs a frame that is not empty. The cut is tested first, so a NAK without its CR
    // would count as incomplete, not as a refusal.
    if (frame.back() != '\r') return Result::kIncomplete;
    if (frame[0] == '\x15') return Result::kRefused;
    if (frame.find('X') != std::string::npos) return Result::kWrongSum;
    return Result::kGood;
  }
};

// An attempt that times out is listed among the attempts but adds no judged frame, so the two
// lists can differ in length.
struct Exchange {
  Outcome outcome;
  std::vector<std::string> judged;
  std::vector<Attempt> attempts;
};

Exchange RunOn(ScriptedLine& line, int32_t retries = 0, uint32_t timeoutMs = 100,
               std::vector<std::string> frames = {kRequest}) {
  Judge judge;
  Exchange run;
  const TransactionPlan plan{std::move(frames), retries, timeoutMs};
  run.outcome = RunTransaction(
      line, line, kComputerLinkFraming, plan,
      [&](size_t index, const std::string& frame) { return judge(index, frame); },
      [&](const Attempt& attempt) { run.attempts.push_back(attempt); });
  run.judged = judge.frames;
  return run;
}

TEST(Transaction, ReplyPiecesNoiseAndCutsAreJudgedByTheirFrame) {
  struct Case {
    const char* what;
    std::vector<Piece> answer;
    Result result;
    std::vector<std::string> judged;
  };
  // The time-out is 100 ms, so a piece at 101 comes too late. Noise alone gives kIncomplete with
  // nothing judged: that result comes from the transaction itself, not from the judge. Pieces at
  // 20 and 70 are joined and judged once as a whole frame.
  const Case cases[] = {
      {"a whole reply", {{60, kGood}}, Result::kGood, {kGood}},
      {"a reply in pieces",
       {{20, kGood.substr(0, 3)}, {70, kGood.substr(3)}},
       Result::kGood,
       {kGood}},
      {"noise ending in CR ahead of it", {{10, "zz\r"}, {60, kGood}}, Result::kGood, {kGood}},
      {"a NAK", {{60, kNakA}}, Result::kRefused, {kNakA}},
      {"a wrong sum",
       {{60,
         "\x02"
         "01"
         "1770XX\r"}},
       Result::kWrongSum,
       {"\x02"
        "01"
        "1770XX\r"}},
      {"a reply cut short", {{60, kGood.substr(0, 5)}}, Result::kIncomplete, {kGood.substr(0, 5)}},
      {"noise only", {{60, "zz"}}, Result::kIncomplete, {}},
      {"nothing", {}, Result::kTimeout, {}},
      {"the rest after the time-out",
       {{60, kGood.substr(0, 5)}, {101, kGood.substr(5)}},
       Result::kIncomplete,
       {kGood.substr(0, 5)}},
      {"the whole reply after the time-out", {{101, kGood}}, Result::kTimeout, {}},
      {"another station's late reply, then the due one",
       {{5, kOther}, {60, kGood}},
       Result::kGood,
       {kGood}},
      {"both in one read", {{60, kOther + kGood}}, Result::kGood, {kGood}},
      // Only a late reply of another station came: no reply, not one cut short.
      {"another station's reply alone", {{5, kOther}}, Result::kTimeout, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptedLine line;
    line.Answer(c.answer);
    const Exchange run = RunOn(line);
    EXPECT_EQ(run.outcome.result, c.result);
    EXPECT_EQ(run.judged, c.judged);
    // With no retries the request goes out once, whatever the result.
    EXPECT_EQ(line.Requests(), std::vector<std::string>{kRequest});
  }
}

// A 2-wire adapter without echo suppression hands the request back ahead of the reply: the
// reply after it is judged, and the echo is neither noise nor a reply cut short.
TEST(Transaction, EchoOfTheRequestIsTakenApartFromTheReply) {
  const std::string withCr = kRequest + "\r";
  struct Case {
    const char* what;
    std::string request;
    std::vector<Piece> answer;
    Result result;
    std::vector<std::string> judged;
    size_t echoed;
  };
  // The request is 8 bytes long, 9 with its CR. An echo stopped after 3 bytes still counts as 3
  // echoed and gives a time-out, not a reply cut short. In "not an echo" the first two bytes agree
  // and the third differs, which makes the count 0, not 2.
  const Case cases[] = {
      {"echo, then the reply",
       kRequest,
       {{0, kRequest}, {60, kGood}},
       Result::kGood,
       {kGood},
       kRequest.size()},
      {"echo ending in CR, then the reply",
       withCr,
       {{0, withCr}, {60, kGood}},
       Result::kGood,
       {kGood},
       withCr.size()},
      {"echo and reply in one read",
       kRequest,
       {{60, kRequest + kGood}},
       Result::kGood,
       {kGood},
       kRequest.size()},
      {"echo in pieces",
       withCr,
       {{0,
         "\x05"
         "0"},
        {1, withCr.substr(2)},
        {60, kNakA}},
       Result::kRefused,
       {kNakA},
       withCr.size()},
      {"echo alone: no reply", withCr, {{0, withCr}}, Result::kTimeout, {}, withCr.size()},
      {"echo cut by the time-out", kRequest, {{0, kRequest.substr(0, 3)}}, Result::kTimeout, {}, 3},
      {"echo, then noise",
       withCr,
       {{0, withCr}, {60, "zz"}},
       Result::kIncomplete,
       {},
       withCr.size()},
      {"echo, then a reply cut short",
       withCr,
       {{0, withCr}, {60, kGood.substr(0, 4)}},
       Result::kIncomplete,
       {kGood.substr(0, 4)},
       withCr.size()},
      // Bytes unlike the request are noise, even where they open as it does.
      {"not an echo",
       withCr,
       {{0,
         "\x05"
         "02\r"},
        {60, kGood}},
       Result::kGood,
       {kGood},
       0},
      {"no echo", withCr, {{60, kGood}}, Result::kGood, {kGood}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptedLine line;
    line.Answer(c.answer);
    const Exchange run = RunOn(line, 0, 100, {c.request});
    EXPECT_EQ(run.outcome.result, c.result);
    EXPECT_EQ(run.judged, c.judged);
    ASSERT_EQ(run.attempts.size(), 1u);
    EXPECT_EQ(run.attempts[0].echoed, c.echoed);
    // The attempt keeps the bytes as received, with the echo still at their head.
    EXPECT_EQ(run.attempts[0].reply.substr(0, c.echoed), c.request.substr(0, c.echoed));
  }
}

TEST(Transaction, RefusalCarriesItsCode) {
  ScriptedLine line;
  line.Reply(kNakA);
  EXPECT_EQ(RunOn(line).outcome.last.nakCode, 'A');
  line.Reply(
      "\x15"
      "01"
      "\r");
  // The CR follows the station directly, so there is no code, and the CR itself is not taken for
  // one.
  EXPECT_EQ(RunOn(line).outcome.last.nakCode, 0);
}

TEST(Transaction, RetriesUntilAGoodReplyAndCountsThem) {
  ScriptedLine line;
  line.Silence().Reply(kGood.substr(0, 4)).Reply(kGood);
  // Two retries allow three attempts: silence, a reply cut to 4 bytes, then the whole reply.
  const Exchange run = RunOn(line, 2);
  EXPECT_EQ(run.outcome.result, Result::kGood);
  EXPECT_EQ(run.outcome.retries, 2);
  ASSERT_EQ(run.attempts.size(), 3u);
  EXPECT_EQ(run.attempts[0].result, Result::kTimeout);
  EXPECT_EQ(run.attempts[1].result, Result::kIncomplete);
  EXPECT_EQ(line.Unanswered(), 0u);
}

TEST(Transaction, RefusalIsRetriedLikeAnyFailure) {
  ScriptedLine line;
  line.Reply(kNakA).Reply(kAck);
  const Exchange run = RunOn(line, 1);
  EXPECT_EQ(run.outcome.result, Result::kGood);
  EXPECT_EQ(run.outcome.retries, 1);
}

// The reply to a timed-out request arrives during the second wait and is dropped; the retry
// takes its own reply, not the late one.
TEST(Transaction, LateReplyIsDroppedBeforeTheRetry) {
  ScriptedLine line;
  // The late reply is due at 150 ms, after the time-out at 100 and before the second wait ends at
  // 200. The good one comes 60 ms after the retry.
  line.Reply(kLate, 150).Reply(kGood, 60);
  const Exchange run = RunOn(line, 1);
  EXPECT_EQ(run.outcome.result, Result::kGood);
  EXPECT_EQ(run.judged, std::vector<std::string>{kGood});
  EXPECT_EQ(line.Drops(), 1);
}

// The second wait is the time-out once more, on the line's clock.
TEST(Transaction, SecondWaitFollowsOnlyAnAttemptWithoutWholeReply) {
  // The clock starts at 0, so its reading afterwards is the time the transaction took.
  ScriptedLine line(0);
  line.Silence();
  RunOn(line, 0, 100);
  // 100 ms for the reply and 100 ms for the second wait, which is held even though no retry
  // follows.
  EXPECT_EQ(line.NowUs(), 200'000);
  ScriptedLine answered(0);
  answered.Reply(kNakA, 30);
  RunOn(answered, 0, 100);
  // A NAK is a whole reply, so the transaction ends as it arrives, at 30 ms.
  EXPECT_EQ(answered.NowUs(), 30'000);
}

TEST(Transaction, EachFrameOfACommandInTurnStopsAtTheFirstFailure) {
  const std::string second =
      "\x05"
      "01"
      "7B5"
      "??";
  ScriptedLine line;
  line.Reply(kGood).Reply(kGood);
  EXPECT_EQ(RunOn(line, 0, 100, {kRequest, second}).outcome.result, Result::kGood);
  EXPECT_EQ(line.Requests(), (std::vector<std::string>{kRequest, second}));
  ScriptedLine failing;
  failing.Silence();
  EXPECT_EQ(RunOn(failing, 0, 100, {kRequest, second}).outcome.result, Result::kTimeout);
  // The first frame timed out, so the second was not sent.
  EXPECT_EQ(failing.Requests().size(), 1u);
}

TEST(Transaction, LineFailureEndsTheTransactionWithItsReason) {
  ScriptedLine line;
  line.FailNext("input/output error");
  const Exchange run = RunOn(line, 3);
  EXPECT_EQ(run.outcome.result, Result::kLineError);
  EXPECT_EQ(run.outcome.last.error, "scripted: input/output error");
  // Three retries were allowed, but a line failure is not retried.
  EXPECT_EQ(run.attempts.size(), 1u);
}

TEST(Transaction, FramingIsTheRecordPassedIn) {
  // A framing whose frames open with '<', end in '>' and carry the station at offset 2.
  const ReplyFraming framing{"<", '>', 2, 1, '!', 3};
  ScriptedLine line;
  // The request "?.1" has '1' at offset 2. The "xx" is noise and "<.9ok>" belongs to station 9, so
  // both are passed over and the wait goes on to the reply at 20 ms.
  line.Answer({{10, "xx<.9ok>"}, {20, "<.1ok>"}});
  std::vector<std::string> judged;
  const Outcome outcome = RunTransaction(
      line, line, framing, {{"?.1"}, 0, 100},
      [&](size_t, const std::string& frame) {
        judged.push_back(frame);
        return Result::kGood;
      },
      [](const Attempt&) {});
  EXPECT_EQ(outcome.result, Result::kGood);
  EXPECT_EQ(judged, std::vector<std::string>{"<.1ok>"});
}

TEST(Transaction, HexBytesShowsEveryByte) {
  EXPECT_EQ(HexBytes(std::string("\x05"
                                 "01\r")),
            "05 30 31 0D");
  // Empty input gets a word of its own, so a log of it would not show a blank.
  EXPECT_EQ(HexBytes(""), "(none)");
}

}  // namespace
}  // namespace kv::kernel
