// The simulator's frame parser and its control lines: commands change the stations and their
// faults, then the bytes of the line reach the stations and their replies go out.
//
// Input: control lines up to the first NUL byte, then the bytes the line receives.
#include <string>
#include <string_view>
#include <vector>

#include "FuzzCheck.h"
#include "common/Hex.h"
#include "control/Control.h"
#include "line/LineFormat.h"
#include "stations/Bus.h"
#include "stations/Frame.h"

namespace invsim {
namespace {

using std::chrono::milliseconds;

// Digits on the line are 0-9 and A-F; lower case is no digit there.
bool UpperHexDigits(std::string_view text) {
  for (const char c : text)
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) return false;
  return true;
}

// The parser's answer agrees with the bytes: a request has its station, the right sum check and
// exactly the data its instruction takes.
void ExpectParsed(std::string_view body) {
  const ParsedFrame frame = ParseFrame(body);
  const auto station = body.size() >= 2 && UpperHexDigits(body.substr(0, 2))
                           ? ParseHex(body.substr(0, 2))
                           : std::nullopt;
  if (frame.kind == ParsedFrame::Kind::kBroken) {
    KV_FUZZ_CHECK(!station);
    return;
  }
  KV_FUZZ_CHECK(station && frame.station == static_cast<int>(*station));
  if (frame.kind == ParsedFrame::Kind::kError) return;
  KV_FUZZ_CHECK(frame.request.instruction != nullptr);
  const size_t data = static_cast<size_t>(frame.request.instruction->data_digits);
  KV_FUZZ_CHECK(body.size() == 5 + data + 2);
  KV_FUZZ_CHECK(ParseHex(body.substr(body.size() - 2)) ==
                ParseHex(SumCheck(body.substr(0, body.size() - 2))));
  KV_FUZZ_CHECK(frame.wait_digit == HexDigitValue(body[4]));
}

// Without faults, what goes out is a run of whole replies: data, ACK or NAK.
void ExpectWholeReplies(std::string_view out) {
  while (!out.empty()) {
    const size_t cr = out.find(kCr);
    KV_FUZZ_CHECK(cr != std::string_view::npos && cr >= 3);
    const std::string_view reply = out.substr(0, cr + 1);
    KV_FUZZ_CHECK(ParseHex(reply.substr(1, 2)).has_value());
    if (reply[0] == kStx) {
      KV_FUZZ_CHECK(reply.size() >= 7 && reply[reply.size() - 4] == kEtx);
      const std::string_view summed = reply.substr(1, reply.size() - 5);
      KV_FUZZ_CHECK(reply.substr(reply.size() - 3, 2) == SumCheck(summed));
    } else if (reply[0] == kAck) {
      KV_FUZZ_CHECK(reply.size() == 4);
    } else {
      KV_FUZZ_CHECK(reply[0] == kNak && reply.size() == 5);
    }
    out.remove_prefix(reply.size());
  }
}

// "param ST 124 V" with V other than 1: that station's replies end without CR or in CR LF.
bool ChangesReplyEnd(std::string_view command) {
  std::vector<std::string_view> words;
  while (!command.empty()) {
    const size_t blank = command.find(' ');
    if (blank != 0) words.push_back(command.substr(0, blank));
    command.remove_prefix(blank == std::string_view::npos ? command.size() : blank + 1);
  }
  return words.size() == 4 && words[0] == "param" && words[2] == "124" && words[3] != "1";
}

}  // namespace
}  // namespace invsim

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace invsim;
  const std::string_view input(reinterpret_cast<const char*>(data), data ? size : 0);
  const size_t split = input.find('\0');
  std::string_view commands = input.substr(0, split);
  const std::string_view line =
      split == std::string_view::npos ? std::string_view{} : input.substr(split + 1);

  ManualClock clock;
  Bus bus(clock, ByteTime(19200, LineFormat{}));
  bus.AddStation(1);
  bus.AddStation(2);
  bus.AddStation(31);
  Control control(bus);
  bool faults = false;
  bool crEnds = true;  // every reply ends in CR alone
  while (!commands.empty()) {
    const size_t end = commands.find('\n');
    const std::string_view command = commands.substr(0, end);
    commands.remove_prefix(end == std::string_view::npos ? commands.size() : end + 1);
    if (command.find("record") != std::string_view::npos) continue;  // it writes files
    const auto answer = control.Execute(command);
    if (!answer.empty() && answer.back() == "ok" && command.find("fault") != std::string_view::npos)
      faults = true;
    if (!answer.empty() && answer.back() == "ok" && ChangesReplyEnd(command)) crEnds = false;
    clock.Advance(milliseconds(1));
  }

  // Every body between ENQ and CR, as the bus cuts them.
  for (size_t enq = line.find(kEnq); enq != std::string_view::npos;
       enq = line.find(kEnq, enq + 1)) {
    const size_t cr = line.find(kCr, enq);
    if (cr == std::string_view::npos) break;
    ExpectParsed(line.substr(enq + 1, cr - enq - 1));
  }
  Printable(line);

  std::string out;
  bus.Receive(line);
  for (int step = 0; step < 100 && bus.NextDue(); ++step) {
    clock.Advance(milliseconds(100));
    out += bus.TakeDue();
  }
  if (!faults && crEnds) ExpectWholeReplies(out);
  return 0;
}
