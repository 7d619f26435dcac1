#include "hostlibs/kernel/Transaction.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "platform/OleValues.h"

namespace kv::kernel {
namespace {

constexpr char kStx = 0x02;
constexpr char kAck = 0x06;
constexpr char kNak = 0x15;
constexpr char kCr = 0x0D;
constexpr char kFrameStarts[] = {kStx, kAck, kNak, 0};

struct Reply {
  std::string frame;  // from the first frame start on
  std::string noise;  // what came before it
};

char Upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// Every frame carries its station in the two bytes after its first. A whole reply from
// another station than the request's is late, the answer to an earlier request.
bool OtherStation(const std::string& frame, const std::string& request) {
  if (frame.size() < 3 || request.size() < 3) return false;
  return Upper(frame[1]) != Upper(request[1]) || Upper(frame[2]) != Upper(request[2]);
}

// Reads until a CR that follows a frame start; noise ahead of the frame (even noise ending in
// a CR) and late replies of other stations are set aside.
Reply ReadReply(SerialLine& line, const std::string& request, uint32_t timeoutMs) {
  Reply reply;
  std::string bytes;
  for (;;) {
    const bool ended = line.ReadUntil(kCr, timeoutMs, bytes);
    const size_t start = bytes.find_first_of(kFrameStarts);
    if (start == std::string::npos || (ended && OtherStation(bytes.substr(start), request))) {
      reply.noise += bytes;
      bytes.clear();
      if (ended) continue;
      return reply;
    }
    reply.noise += bytes.substr(0, start);
    reply.frame = bytes.substr(start);
    return reply;
  }
}

WideText WideBytes(const std::string& bytes) {
  WideText wide;
  for (const char byte : bytes) wide += static_cast<OleChar>(static_cast<uint8_t>(byte));
  return wide;
}

Result Judge(IDrEvent& sink, HostCommand& command, const std::string& frame, Attempt& attempt) {
  if (frame.empty()) return attempt.reply.empty() ? Result::kTimeout : Result::kIncomplete;
  const OwnedBstr text(WideBytes(frame));
  Bool16 accepted = kFalse16;
  Bool16 refused = kFalse16;
  sink.CheckReply(text.Get(), &command, &accepted, &refused, nullptr);
  if (refused) {
    if (frame[0] == kNak && frame.size() > 3 && frame[3] != kCr) attempt.nakCode = frame[3];
    return Result::kRefused;
  }
  if (!accepted) return frame.back() == kCr ? Result::kWrongSum : Result::kIncomplete;
  return sink.DecodeReply(text.Get(), &command) == 0 ? Result::kGood : Result::kDecodeFailed;
}

int32_t ReplyTimeout(HostCommand& command) {
  return command.Timeout() > 0 ? command.Timeout() : kFallbackTimeoutMs;
}

Attempt Send(SerialLine& line, IDrEvent& sink, HostCommand& command, const std::string& request) {
  Attempt attempt;
  attempt.request = request;
  try {
    line.DropInput();
    line.Write(request);
    const Reply reply = ReadReply(line, request, static_cast<uint32_t>(ReplyTimeout(command)));
    attempt.reply = reply.noise + reply.frame;
    attempt.result = Judge(sink, command, reply.frame, attempt);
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

Outcome RunCommand(SerialLine& line, IDrEvent& sink, HostCommand& command,
                   const std::function<void(const Attempt&)>& seen) {
  Outcome outcome;
  const std::vector<std::string> frames = command.Frames();
  const int32_t tries = 1 + std::max(command.Retries(), 0);
  for (size_t index = 0; index < frames.size(); ++index) {
    command.SetRequestIndex(static_cast<int32_t>(index));
    for (int32_t attempt = 0; attempt < tries; ++attempt) {
      if (attempt > 0) ++outcome.retries;
      outcome.last = Send(line, sink, command, frames[index]);
      outcome.result = outcome.last.result;
      seen(outcome.last);
      // A reply still on its way must not be taken for the next request's: the line gets the
      // time-out once more, and the next request drops what came meanwhile.
      if (outcome.result == Result::kTimeout || outcome.result == Result::kIncomplete)
        std::this_thread::sleep_for(std::chrono::milliseconds(ReplyTimeout(command)));
      if (outcome.result == Result::kGood || outcome.result == Result::kLineError) break;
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
