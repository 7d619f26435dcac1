// The scripted line's virtual clock and its answers.
#include "support/ScriptedLine.h"

#include <utility>

#include "base/Error.h"

namespace kv::test {

// Simulates a line's timing without real waiting. Write charges the frame's transmission time to
// the clock and schedules the front script entry's pieces by arrival time; ReadUntil jumps the
// clock between arrivals until the terminator or the deadline. The opener's handles all forward to
// one ScriptedLine, which must outlive them and keeps its state across reopening.
ScriptedLine::ScriptedLine(uint32_t byteUs, std::string name)
    : byteUs_(byteUs), name_(std::move(name)) {}

ScriptedLine& ScriptedLine::Answer(std::vector<Piece> pieces) {
  script_.push_back(std::move(pieces));
  return *this;
}

ScriptedLine& ScriptedLine::Reply(std::string bytes, uint32_t atMs) {
  return Answer({{atMs, std::move(bytes)}});
}

ScriptedLine& ScriptedLine::Silence() {
  return Answer({});
}

void ScriptedLine::ThrowIfFailing() {
  if (failure_.empty()) return;
  // Taking the text out clears it, so one FailNext fails a single call, DropInput included.
  throw Error(name_ + ": " + std::exchange(failure_, {}));
}

void ScriptedLine::Arrive(int64_t untilUs) {
  while (!onTheWay_.empty() && onTheWay_.begin()->first <= untilUs) {
    received_ += onTheWay_.begin()->second;
    onTheWay_.erase(onTheWay_.begin());
  }
}

void ScriptedLine::DropInput() {
  ThrowIfFailing();
  // Only bytes due by now are dropped; pieces still under way reach a later read.
  Arrive(nowUs_);
  if (!received_.empty()) ++drops_;
  received_.clear();
}

void ScriptedLine::Write(const std::string& frame) {
  ThrowIfFailing();
  requests_.push_back(frame);
  nowUs_ += int64_t{byteUs_} * static_cast<int64_t>(frame.size());
  requestEndUs_ = nowUs_;
  if (script_.empty()) return;
  // With 573 us per byte and the clock at 0, an 8-byte frame ends at 4584 us and its piece at 60
  // ms arrives at 64584 us.
  for (Piece& piece : script_.front())
    onTheWay_.emplace(requestEndUs_ + int64_t{piece.atMs} * 1000, std::move(piece.bytes));
  script_.pop_front();
}

bool ScriptedLine::ReadUntil(char terminator, uint32_t timeoutMs, std::string& reply) {
  ThrowIfFailing();
  // The limit runs from the request's end, not from this call, so a second read gets only the time
  // left.
  const int64_t deadline = requestEndUs_ + int64_t{timeoutMs} * 1000;
  for (;;) {
    Arrive(nowUs_);
    const size_t end = received_.find(terminator);
    if (end != std::string::npos) {
      reply.append(received_, 0, end + 1);
      received_.erase(0, end + 1);
      return true;
    }
    reply += received_;
    received_.clear();
    // A piece due exactly at the deadline still counts.
    if (onTheWay_.empty() || onTheWay_.begin()->first > deadline) {
      if (nowUs_ < deadline) nowUs_ = deadline;
      return false;
    }
    if (nowUs_ < onTheWay_.begin()->first) nowUs_ = onTheWay_.begin()->first;
  }
}

namespace {

// The test's scripted line, handed to the code under test as a line of its own.
class LineHandle final : public Line {
 public:
  explicit LineHandle(ScriptedLine& line) : line_(line) {}
  void DropInput() override { line_.DropInput(); }
  void Write(const std::string& frame) override { line_.Write(frame); }
  bool ReadUntil(char terminator, uint32_t timeoutMs, std::string& reply) override {
    return line_.ReadUntil(terminator, timeoutMs, reply);
  }
  std::string Name() const override { return line_.Name(); }

 private:
  ScriptedLine& line_;
};

}  // namespace

std::unique_ptr<Line> ScriptedOpener::Open(const std::string& port, const std::string&,
                                           const SerialSettings& asked) {
  // Stored before the refusal check, so a refused open updates it too.
  settings = asked;
  if (!refusal.empty()) throw Error(port + ": cannot open: " + refusal);
  ++opened;
  return std::make_unique<LineHandle>(line_);
}

}  // namespace kv::test
