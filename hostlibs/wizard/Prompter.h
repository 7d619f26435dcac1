// Questions on standard output and answers from standard input or from a file of answers.
#pragma once

#include <cstdio>
#include <optional>
#include <string>

namespace kv::wizard {

class Prompter {
 public:
  // `answersPath` null: the person at the terminal. Otherwise one answer a line; lines that
  // start with "#" are skipped, and each answer is echoed after its question. A NUL byte ends
  // a line as LF does and refuses the answers, as does a line longer than 4096 bytes (Ask
  // throws std::runtime_error naming the file and line).
  explicit Prompter(const char* answersPath);
  ~Prompter();
  Prompter(const Prompter&) = delete;
  Prompter& operator=(const Prompter&) = delete;

  void Say(const std::string& text);
  // Shows the question with the current value; an empty answer keeps it. Nothing at the end
  // of the answers.
  std::optional<std::string> Ask(const std::string& question, const std::string& current);

 private:
  std::optional<std::string> ReadLine();

  std::FILE* in_;
  bool fromFile_;
  std::string source_;
  size_t lines_ = 0;
};

}  // namespace kv::wizard
