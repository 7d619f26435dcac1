// Standard input read line by line on its own thread, each line handed over with a time-out.
#include "session/InputReader.h"

#include <functional>
#include <thread>

#include "base/TextLine.h"
#include "platform/PlainFile.h"

namespace kvhost {
namespace {

// The input's bytes read with the system's call, not through the C stream: a thread blocked
// here holds none of the run-time's stream locks, which the kernel's log must never wait for.
class InputBytes {
 public:
  explicit InputBytes(std::FILE* in) : source_(in) {}
  // Gives a byte as 0 to 255, or EOF both at the end and on a read error.
  int Next() {
    if (next_ == end_) {
      const long got = source_.Read(buffer_, sizeof buffer_);
      if (got <= 0) return EOF;
      next_ = 0;
      end_ = static_cast<size_t>(got);
    }
    // Without the cast a byte FF could turn into -1, the usual EOF, and end the input early.
    return static_cast<unsigned char>(buffer_[next_++]);
  }

 private:
  kv::StreamBytes source_;
  char buffer_[4096];
  size_t next_ = 0;
  size_t end_ = 0;
};

// The mutex is taken only after a line was read, so a thread blocked on input holds nobody up.
// onChange runs with the mutex held and must not call the reader's methods, which lock it too.
void ReadLines(std::FILE* in, InputReader::Shared& shared) {
  InputBytes bytes(in);
  const std::function<int()> next = [&bytes] { return bytes.Next(); };
  // Refused lines count too, so the number in a message is the line's place in the input.
  for (size_t number = 1;; ++number) {
    kv::TextLine line = kv::ReadTextLine(next, kInputLineMax);
    if (line.end == kv::TextLineEndOfInput) return;
    const std::string where = "input line " + std::to_string(number) + ": ";
    std::lock_guard lock(shared.mutex);
    if (line.end == kv::TextLineEndTooLong) {
      shared.refusals.push_back(where + "longer than " + std::to_string(kInputLineMax) +
                                " bytes, not read");
    } else if (line.end == kv::TextLineEndNul) {
      shared.refusals.push_back(where + "a NUL byte: the input is no text, read no further");
      shared.ready.notify_all();
      if (shared.onChange) shared.onChange();
      return;
    } else {
      shared.lines.push_back(std::move(line.text));
    }
    shared.ready.notify_all();
    if (shared.onChange) shared.onChange();
  }
}

}  // namespace

InputReader::InputReader(std::FILE* in, std::function<void()> onChange)
    : shared_(std::make_shared<Shared>()) {
  shared_->onChange = std::move(onChange);
  // Detached, as joining would wait for a read that may never return. Its own copy of the pointer
  // keeps Shared alive after the reader is gone, and what onChange uses must last as long.
  std::thread([shared = shared_, in] {
    ReadLines(in, *shared);
    std::lock_guard lock(shared->mutex);
    shared->ended = true;
    shared->ready.notify_all();
    if (shared->onChange) shared->onChange();
  }).detach();
}

std::optional<std::string> InputReader::NextRefusal() {
  std::lock_guard lock(shared_->mutex);
  if (shared_->refusals.empty()) return std::nullopt;
  std::string refusal = shared_->refusals.front();
  shared_->refusals.pop_front();
  return refusal;
}

// A refusal wakes the wait but does not end it; a line, the end of input or the time-out does.
// Lines still queued at the end are given out first.
std::optional<std::string> InputReader::Next(std::chrono::milliseconds timeout) {
  std::unique_lock lock(shared_->mutex);
  shared_->ready.wait_for(lock, timeout,
                          [this] { return !shared_->lines.empty() || shared_->ended; });
  if (shared_->lines.empty()) return std::nullopt;
  std::string line = shared_->lines.front();
  shared_->lines.pop_front();
  return line;
}

// Refusals have to be taken as well, or this stays false.
bool InputReader::Ended() const {
  std::lock_guard lock(shared_->mutex);
  return shared_->ended && shared_->lines.empty() && shared_->refusals.empty();
}

}  // namespace kvhost
