// The full-screen view's command line: the keys typed, edited in place, and the line handed
// on at Enter. Key codes are those of curses; no terminal calls.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace kvhost {

class CommandLine {
 public:
  // The line when `key` ends it (Enter), nothing otherwise.
  std::optional<std::string> Key(int key);
  const std::string& Text() const { return text_; }
  int Cursor() const;  // columns of the text, where the cursor stands

 private:
  std::string text_;
};

std::vector<std::string> SplitWords(const std::string& line);

}  // namespace kvhost
