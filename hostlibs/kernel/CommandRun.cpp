// The driver's event sink as the judge of a command's replies.
#include "hostlibs/kernel/CommandRun.h"

#include "hostlibs/kernel/WriteOutcome.h"
#include "platform/OleValues.h"

namespace kv::kernel {
namespace {

// Turns a host command into a transaction plan and lets the event sink judge each reply to it.
// RunTransaction calls back with a frame's index and reply; the sink first checks the reply and
// decodes it only once accepted. Bytes are widened through uint8_t, so 0x83 stays 0x0083 where a
// signed char would give 0xFF83.
WideText WideBytes(const std::string& bytes) {
  WideText wide;
  for (const char byte : bytes) wide += static_cast<OleChar>(static_cast<uint8_t>(byte));
  return wide;
}

Result Judge(IDrEvent& sink, HostCommand& command, const std::string& frame) {
  const OwnedBstr text(WideBytes(frame));
  Bool16 accepted = kFalse16;
  Bool16 refused = kFalse16;
  sink.CheckReply(text.Get(), &command, &accepted, &refused, nullptr);
  // A refusal is tested first, so it wins even when the sink also sets `accepted`.
  if (refused) return Result::kRefused;
  if (!accepted)
    return frame.back() == kComputerLinkFraming.terminator ? Result::kWrongSum
                                                           : Result::kIncomplete;
  return sink.DecodeReply(text.Get(), &command) == 0 ? Result::kGood : Result::kDecodeFailed;
}

}  // namespace

Outcome RunCommand(Line& line, LineClock& clock, IDrEvent& sink, HostCommand& command,
                   const AttemptSeen& seen) {
  TransactionPlan plan;
  plan.frames = command.Frames();
  plan.retries = command.Retries();
  plan.timeoutMs =
      static_cast<uint32_t>(command.Timeout() > 0 ? command.Timeout() : kFallbackTimeoutMs);
  // A write the inverter refuses for good is not repeated.
  if (command.Write()) plan.finalRefusal = [](char code) { return !RefusalMeaning(code).empty(); };
  const ReplyJudge judge = [&](size_t index, const std::string& frame) {
    // Set before judging, because the sink receives only the command and the reply text.
    command.SetRequestIndex(static_cast<int32_t>(index));
    return Judge(sink, command, frame);
  };
  return RunTransaction(line, clock, kComputerLinkFraming, plan, judge, seen);
}

}  // namespace kv::kernel
