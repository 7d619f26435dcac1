// A line in the test's own process whose time is a virtual clock: each request is answered
// from a script of byte pieces arriving at set times after the end of the request (a reply,
// a reply cut short, noise, a late reply, or nothing), and waits only move the clock.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "hostlibs/kernel/LineClock.h"
#include "line/Line.h"

namespace kv::test {

// Bytes that arrive `atMs` after the end of the request they answer.
struct Piece {
  uint32_t atMs;
  std::string bytes;
};

class ScriptedLine final : public Line, public kernel::LineClock {
 public:
  // `byteUs`: the time one byte of a request takes on the line (573 us at 19200 8E2).
  explicit ScriptedLine(uint32_t byteUs = 573, std::string name = "scripted");

  // The answer to the next request not yet answered; no pieces: nothing comes.
  ScriptedLine& Answer(std::vector<Piece> pieces);
  // Shorthand: the whole `bytes` at `atMs`.
  ScriptedLine& Reply(std::string bytes, uint32_t atMs = 60);
  ScriptedLine& Silence();
  // The next Write or ReadUntil fails with `reason`, as a port that went away.
  void FailNext(std::string reason) { failure_ = std::move(reason); }

  void DropInput() override;
  void Write(const std::string& frame) override;
  bool ReadUntil(char terminator, uint32_t timeoutMs, std::string& reply) override;
  std::string Name() const override { return name_; }
  void Wait(uint32_t milliseconds) override { nowUs_ += int64_t{milliseconds} * 1000; }
  int64_t SteadyMs() const override { return nowUs_ / 1000; }

  // Microseconds since the line was made.
  int64_t NowUs() const { return nowUs_; }
  const std::vector<std::string>& Requests() const { return requests_; }
  // Script entries no request has taken yet.
  size_t Unanswered() const { return script_.size(); }
  int32_t Drops() const { return drops_; }

 private:
  void ThrowIfFailing();
  // Moves the bytes that arrived by `untilUs` into the received buffer.
  void Arrive(int64_t untilUs);

  const uint32_t byteUs_;
  const std::string name_;
  std::deque<std::vector<Piece>> script_;
  std::multimap<int64_t, std::string> onTheWay_;  // by arrival time
  std::string received_;
  std::vector<std::string> requests_;
  std::string failure_;
  int64_t nowUs_ = 0;
  int64_t requestEndUs_ = 0;
  int32_t drops_ = 0;
};

// Opens `line`, which the test keeps and scripts, or refuses while `refusal` is set.
class ScriptedOpener final : public LineOpener {
 public:
  explicit ScriptedOpener(ScriptedLine& line) : line_(line) {}
  std::unique_ptr<Line> Open(const std::string& port, const std::string& device,
                             const SerialSettings& settings) override;

  std::string refusal;
  int32_t opened = 0;
  SerialSettings settings;  // of the last open

 private:
  ScriptedLine& line_;
};

}  // namespace kv::test
