// The transaction: request out, reply in through the framing, retries and the second wait.
#include "hostlibs/kernel/Transaction.h"

#include <algorithm>

namespace kv::kernel {
namespace {

struct Reply {
  std::string echo;      // the request's own bytes handed back ahead of the reply
  std::string frame;     // from the due reply's frame start on
  std::string noise;     // bytes outside any frame
  std::string setAside;  // whole replies of other stations
};

char Upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// A whole reply from another station than the request's is late, the answer to an earlier
// request.
bool OtherStation(const ReplyFraming& framing, const std::string& frame,
                  const std::string& request) {
  const size_t end = framing.stationAt + framing.stationLength;
  if (frame.size() < end || request.size() < end) return false;
  for (size_t i = framing.stationAt; i < end; ++i)
    if (Upper(frame[i]) != Upper(request[i])) return true;
  return false;
}

// The length of the echo that opens the first bytes read: the whole request, or all of those
// bytes where they are its beginning (an echo the time-out cut). 0 when they are not an echo.
size_t EchoLength(const std::string& bytes, const std::string& request) {
  if (request.empty() || bytes.empty()) return 0;
  if (bytes.compare(0, request.size(), request) == 0) return request.size();
  if (bytes.size() < request.size() && request.compare(0, bytes.size(), bytes) == 0)
    return bytes.size();
  return 0;
}

// Reads until a terminator that follows a frame start; an echo of the request at the start,
// noise ahead of the frame (even noise ending in a terminator) and whole replies of other
// stations are set aside.
Reply ReadReply(Line& line, const ReplyFraming& framing, const std::string& request,
                uint32_t timeoutMs) {
  Reply reply;
  std::string bytes;
  for (bool first = true;; first = false) {
    const bool ended = line.ReadUntil(framing.terminator, timeoutMs, bytes);
    if (first) {
      const size_t echoed = EchoLength(bytes, request);
      reply.echo = bytes.substr(0, echoed);
      bytes.erase(0, echoed);
    }
    const size_t start = bytes.find_first_of(framing.frameStarts);
    if (start == std::string::npos) {
      reply.noise += bytes;
      bytes.clear();
      if (ended) continue;
      return reply;
    }
    reply.noise += bytes.substr(0, start);
    if (ended && OtherStation(framing, bytes.substr(start), request)) {
      reply.setAside += bytes.substr(start);
      bytes.clear();
      continue;
    }
    reply.frame = bytes.substr(start);
    return reply;
  }
}

char RefusalCode(const ReplyFraming& framing, const std::string& frame) {
  if (frame.empty() || frame[0] != framing.refusalStart) return 0;
  if (frame.size() <= framing.refusalCodeAt) return 0;
  const char code = frame[framing.refusalCodeAt];
  return code == framing.terminator ? '\0' : code;
}

Attempt Send(Line& line, const ReplyFraming& framing, const std::string& request,
             uint32_t timeoutMs, const std::function<Result(const std::string&)>& judge) {
  Attempt attempt;
  attempt.request = request;
  try {
    line.DropInput();
    line.Write(request);
    const Reply reply = ReadReply(line, framing, request, timeoutMs);
    attempt.reply = reply.echo + reply.noise + reply.setAside + reply.frame;
    attempt.echoed = reply.echo.size();
    if (reply.frame.empty()) {
      attempt.result = reply.noise.empty() ? Result::kTimeout : Result::kIncomplete;
    } else {
      attempt.result = judge(reply.frame);
      if (attempt.result == Result::kRefused) attempt.nakCode = RefusalCode(framing, reply.frame);
    }
  } catch (const std::exception& failure) {
    attempt.result = Result::kLineError;
    attempt.error = failure.what();
  }
  return attempt;
}

}  // namespace

const char* ResultText(Result result) {
  switch (result) {
    case Result::kGood:
      return "good reply";
    case Result::kRefused:
      return "refused (NAK)";
    case Result::kWrongSum:
      return "wrong sum check";
    case Result::kIncomplete:
      return "reply cut short";
    case Result::kTimeout:
      return "no reply (time-out)";
    case Result::kDecodeFailed:
      return "reply not decoded";
    case Result::kLineError:
      return "line failure";
  }
  return "?";
}

Outcome RunTransaction(Line& line, LineClock& clock, const ReplyFraming& framing,
                       const TransactionPlan& plan, const ReplyJudge& judge,
                       const AttemptSeen& seen) {
  Outcome outcome;
  const int32_t tries = 1 + std::max(plan.retries, 0);
  for (size_t index = 0; index < plan.frames.size(); ++index) {
    const auto judgeThis = [&](const std::string& frame) { return judge(index, frame); };
    for (int32_t attempt = 0; attempt < tries; ++attempt) {
      if (attempt > 0) ++outcome.retries;
      outcome.last = Send(line, framing, plan.frames[index], plan.timeoutMs, judgeThis);
      outcome.result = outcome.last.result;
      seen(outcome.last);
      // A reply still on its way must not be taken for the next request's: the line gets the
      // time-out once more, and the next request drops what came meanwhile.
      if (outcome.result == Result::kTimeout || outcome.result == Result::kIncomplete)
        clock.Wait(plan.timeoutMs);
      if (outcome.result == Result::kGood || outcome.result == Result::kLineError) break;
      if (outcome.result == Result::kRefused && plan.finalRefusal &&
          plan.finalRefusal(outcome.last.nakCode))
        break;
    }
    if (outcome.result != Result::kGood) return outcome;
  }
  return outcome;
}

std::string HexBytes(const std::string& bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text;
  for (const char byte : bytes) {
    if (!text.empty()) text += ' ';
    const auto value = static_cast<uint8_t>(byte);
    text += kDigits[value >> 4];
    text += kDigits[value & 0x0F];
  }
  return text.empty() ? "(none)" : text;
}

}  // namespace kv::kernel
