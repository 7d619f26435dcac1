// Lines of standard input, read on a thread of their own so that the run goes on meanwhile.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace kvhost {

class InputReader {
 public:
  InputReader();  // starts reading
  // The next line, waiting at most `timeout`; nothing when none came.
  std::optional<std::string> Next(std::chrono::milliseconds timeout);
  // True once the input has ended and every line was taken.
  bool Ended() const;

 private:
  struct Shared {
    std::mutex mutex;
    std::condition_variable ready;
    std::deque<std::string> lines;
    bool ended = false;
  };
  // Shared with the reading thread, which may still wait on input when the run ends.
  std::shared_ptr<Shared> shared_;
};

}  // namespace kvhost
