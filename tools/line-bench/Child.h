// A program run as a child process: its standard input and output on pipes, its standard error
// to a file.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace linebench {

using Clock = std::chrono::steady_clock;

class Child {
 public:
  // Throws std::runtime_error naming the program when it cannot be started.
  Child(const std::vector<std::string>& argv, const std::string& errorFile);
  ~Child();
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  // The next line of its output, without the newline; none at its end or after `limit`.
  std::optional<std::string> ReadLine(std::chrono::milliseconds limit);
  void Write(const std::string& text);
  void CloseInput();
  // Waits for its end (terminating it after `limit`) and answers its exit status.
  int Wait(std::chrono::milliseconds limit);

 private:
  std::string name_;
  pid_t pid_ = -1;
  int input_ = -1;
  int output_ = -1;
  std::string buffered_;
  bool ended_ = false;
};

}  // namespace linebench
