// Lines of standard input, read on a thread of their own so that the run goes on meanwhile.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "session/RunView.h"

namespace kvhost {

// A line is at most this long; a longer one is refused.
constexpr size_t kInputLineMax = 4096;

// A line ends at LF or at NUL. A line too long is refused and passed over; a NUL is refused and
// ends the input, which then is no text.
class InputReader final : public LineSource {
 public:
  // Starts reading; `onChange` is called on the reading thread after each line, refusal and the
  // end, so that a waiting run can wake.
  explicit InputReader(std::FILE* in = stdin, std::function<void()> onChange = {});
  std::optional<std::string> Next(std::chrono::milliseconds timeout) override;
  bool Ended() const override;
  // Why a line was not read ("input line 3: ..."), once each; nothing when none is left.
  std::optional<std::string> NextRefusal() override;

  struct Shared {
    std::mutex mutex;
    std::condition_variable ready;
    std::deque<std::string> lines;
    std::deque<std::string> refusals;
    bool ended = false;
    std::function<void()> onChange;
  };

 private:
  // Shared with the reading thread, which may still wait on input when the run ends.
  std::shared_ptr<Shared> shared_;
};

}  // namespace kvhost
