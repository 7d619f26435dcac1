// The full-screen view's command line: keys edited in place, and a line split into words.
#include "views/CommandLine.h"

#include <sstream>

#include "values/Display.h"

namespace kvhost {
namespace {

constexpr int kEnter = '\n';
constexpr int kReturn = '\r';
constexpr int kCursesEnter = 0527;      // KEY_ENTER
constexpr int kCursesBackspace = 0407;  // KEY_BACKSPACE
constexpr int kDelete = 127;
constexpr int kCtrlH = 8;
constexpr int kCtrlU = 21;
constexpr int kEscape = 27;
constexpr size_t kLongest = 200;

}  // namespace

std::optional<std::string> CommandLine::Key(int key) {
  if (key == kEnter || key == kReturn || key == kCursesEnter) {
    std::string line;
    line.swap(text_);
    return line;
  }
  if (key == kCursesBackspace || key == kDelete || key == kCtrlH) {
    // One character back, with the continuation bytes of a UTF-8 one.
    while (!text_.empty() && (static_cast<unsigned char>(text_.back()) & 0xC0) == 0x80)
      text_.pop_back();
    if (!text_.empty()) text_.pop_back();
  } else if (key == kCtrlU || key == kEscape) {
    text_.clear();
  } else if (((key >= ' ' && key < kDelete) || (key >= 0x80 && key <= 0xFF)) &&
             text_.size() < kLongest) {
    text_ += static_cast<char>(key);
  }
  return std::nullopt;
}

int CommandLine::Cursor() const {
  return static_cast<int>(DisplayWidth(text_));
}

std::vector<std::string> SplitWords(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> words;
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

}  // namespace kvhost
