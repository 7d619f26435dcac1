#include "InputReader.h"

#include <iostream>
#include <thread>

namespace kvhost {

InputReader::InputReader() : shared_(std::make_shared<Shared>()) {
  std::thread([shared = shared_] {
    for (std::string line; std::getline(std::cin, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      std::lock_guard lock(shared->mutex);
      shared->lines.push_back(line);
      shared->ready.notify_all();
    }
    std::lock_guard lock(shared->mutex);
    shared->ended = true;
    shared->ready.notify_all();
  }).detach();
}

std::optional<std::string> InputReader::Next(std::chrono::milliseconds timeout) {
  std::unique_lock lock(shared_->mutex);
  // A refusal notifies too but does not satisfy the predicate, so the wait then goes on until a
  // line, the end or the time-out.
  shared_->ready.wait_for(lock, timeout,
                          [this] { return !shared_->lines.empty() || shared_->ended; });
  // Lines queued before the end are still handed out after it; nullopt means a time-out or the
  // end, which Ended tells apart.
  if (shared_->lines.empty()) return std::nullopt;
  std::string line = shared_->lines.front();
  shared_->lines.pop_front();
  return line;
}

bool InputReader::Ended() const {
  std::lock_guard lock(shared_->mutex);
  return shared_->ended && shared_->lines.empty();
}

}  // namespace kvhost
