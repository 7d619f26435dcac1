// A thread of its own that runs what a test hands it, one task at a time, and stays alive in
// between: a host thread that keeps its bridge across calls.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <thread>

namespace kv::test {

class Worker {
 public:
  Worker() : thread_([this] { Loop(); }) {}
  ~Worker() {
    {
      std::lock_guard<std::mutex> guard(mutex_);
      stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
  }
  Worker(const Worker&) = delete;
  Worker& operator=(const Worker&) = delete;

  // Runs `task` on the worker's thread and returns its result.
  template <typename Task>
  auto Run(Task task) -> decltype(task()) {
    std::packaged_task<decltype(task())()> job(std::move(task));
    auto result = job.get_future();
    {
      std::lock_guard<std::mutex> guard(mutex_);
      tasks_.push_back([&job] { job(); });
    }
    wake_.notify_all();
    return result.get();
  }

 private:
  void Loop() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      wake_.wait(lock, [this] { return stopping_ || !tasks_.empty(); });
      if (tasks_.empty()) return;
      std::function<void()> task = std::move(tasks_.front());
      tasks_.pop_front();
      lock.unlock();
      task();
      lock.lock();
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> tasks_;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace kv::test
