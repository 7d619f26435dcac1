// Lines of standard input, read on a thread of their own so that the run goes on meanwhile.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "RunView.h"

namespace kvhost {

class InputReader final : public LineSource {
 public:
  InputReader();  // starts reading
  std::optional<std::string> Next(std::chrono::milliseconds timeout) override;
  bool Ended() const override;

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
