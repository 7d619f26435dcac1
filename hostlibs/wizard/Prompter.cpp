// The prompter: questions on standard output, trimmed answers read a bounded line at a time.
#include "Prompter.h"

#include <cerrno>
#include <stdexcept>

#include "base/Error.h"
#include "base/TextLine.h"

namespace kv::wizard {
namespace {

// An answer is at most this long; a longer line is refused.
constexpr size_t kAnswerMax = 4096;

// A text of blanks alone comes back empty, which Ask then treats as a bare Enter. Blanks inside
// the text stay: " COM 1 \r" gives "COM 1".
std::string Trim(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return std::string();
  const size_t last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

}  // namespace

// With a null path in_ borrows stdin, which the destructor must leave open; a named file is owned
// here and closed there. fromFile_ records which of the two holds.
Prompter::Prompter(const char* answersPath)
    : in_(answersPath ? std::fopen(answersPath, "rb") : stdin),
      fromFile_(answersPath != nullptr),
      source_(answersPath ? answersPath : "") {
  if (!in_)
    throw std::runtime_error(std::string(answersPath) + ": cannot open: " + kv::ErrnoText(errno));
}

Prompter::~Prompter() {
  if (fromFile_) std::fclose(in_);
}

void Prompter::Say(const std::string& text) {
  std::fputs(text.c_str(), stdout);
  std::fputc('\n', stdout);
  // Without the flush the text could sit in the buffer while the wizard waits for input.
  std::fflush(stdout);
}

std::optional<std::string> Prompter::ReadLine() {
  while (true) {
    const TextLine line = ReadTextLine(in_, kAnswerMax);
    // Skipped "#" lines count too, so the number in an error is the line's place in the file.
    ++lines_;
    if (line.end == TextLineEndOfInput) return std::nullopt;
    const std::string where =
        (fromFile_ ? source_ : std::string("input")) + ": line " + std::to_string(lines_) + ": ";
    if (line.end == TextLineEndNul)
      throw std::runtime_error(where + "a NUL byte: the answers are no text");
    if (line.end == TextLineEndTooLong)
      throw std::runtime_error(where + "longer than " + std::to_string(kAnswerMax) + " bytes");
    // Tested before trimming and for files only: " #1" in a file and "#1" typed at the terminal
    // are both answers.
    if (fromFile_ && !line.text.empty() && line.text[0] == '#') continue;
    return Trim(line.text);
  }
}

std::optional<std::string> Prompter::Ask(const std::string& question, const std::string& current) {
  std::string prompt = question;
  if (!current.empty()) prompt += " [" + current + "]";
  prompt += ": ";
  std::fputs(prompt.c_str(), stdout);
  std::fflush(stdout);
  std::optional<std::string> answer = ReadLine();
  if (!answer) {
    // The prompt is still open on its line, as no answer was echoed to end it.
    std::fputc('\n', stdout);
    return std::nullopt;
  }
  // A terminal shows what is typed; answers from a file have to be written out to appear after
  // their question.
  if (fromFile_) std::fputs((*answer + "\n").c_str(), stdout);
  std::fflush(stdout);
  return answer->empty() ? current : *answer;
}

}  // namespace kv::wizard
