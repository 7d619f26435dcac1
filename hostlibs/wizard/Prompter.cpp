#include "Prompter.h"

#include <cerrno>
#include <stdexcept>

#include "base/Error.h"

namespace kv::wizard {
namespace {

std::string Trim(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return std::string();
  const size_t last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

}  // namespace

Prompter::Prompter(const char* answersPath)
    : in_(answersPath ? std::fopen(answersPath, "r") : stdin), fromFile_(answersPath != nullptr) {
  if (!in_)
    throw std::runtime_error(std::string(answersPath) + ": cannot open: " + kv::ErrnoText(errno));
}

Prompter::~Prompter() {
  if (fromFile_) std::fclose(in_);
}

void Prompter::Say(const std::string& text) {
  std::fputs(text.c_str(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

std::optional<std::string> Prompter::ReadLine() {
  while (true) {
    std::string line;
    char buffer[256];
    bool any = false;
    while (std::fgets(buffer, sizeof buffer, in_)) {
      any = true;
      line += buffer;
      if (!line.empty() && line.back() == '\n') break;
    }
    if (!any) return std::nullopt;
    if (fromFile_ && !line.empty() && line[0] == '#') continue;
    return Trim(line);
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
    std::fputc('\n', stdout);
    return std::nullopt;
  }
  if (fromFile_) std::fputs((*answer + "\n").c_str(), stdout);
  std::fflush(stdout);
  return answer->empty() ? current : *answer;
}

}  // namespace kv::wizard
