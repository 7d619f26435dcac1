// The inverter simulator as a child process for tests.
#include "support/simulator/SimulatorProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <stdexcept>

namespace kv::test {
namespace {

// Only guards against a hang; a reply normally comes within the 50 ms waiting time.
constexpr int kReplyWaitMs = 2000;

void Check(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(what);
}

}  // namespace

SimulatorProcess::SimulatorProcess(LineUse use, const char* stations,
                                   const std::vector<std::string>& options) {
  // The program's path comes first as its argv[0].
  std::vector<std::string> words = {KV_INVERTER_SIM, "--stations", stations};
  words.insert(words.end(), options.begin(), options.end());
  std::vector<char*> arguments;
  // These pointers lead into the strings of `words`, which must stay unchanged until execv().
  for (std::string& word : words) arguments.push_back(word.data());
  arguments.push_back(nullptr);
  int toChild[2];
  int fromChild[2];
  Check(pipe(toChild) == 0 && pipe(fromChild) == 0, "pipe");
  child_ = fork();
  Check(child_ >= 0, "fork");
  if (child_ == 0) {
    dup2(toChild[0], STDIN_FILENO);
    dup2(fromChild[1], STDOUT_FILENO);
    // If the child kept the write end of its own input, it would never see end of input when the
    // parent closes its side.
    close(toChild[1]);
    close(fromChild[0]);
    execv(KV_INVERTER_SIM, arguments.data());
    // Reached only when execv() fails. _exit() skips the exit handlers and stdio buffers copied
    // from the test process; the parent then finds the output ended in ReadLine.
    _exit(127);
  }
  // The parent drops the child's ends, so that a child that dies gives end of file on `answers_`
  // instead of a read that waits forever.
  close(toChild[0]);
  close(fromChild[1]);
  commands_ = fdopen(toChild[1], "w");
  answers_ = fdopen(fromChild[0], "r");
  Check(commands_ && answers_, "fdopen");
  // The child's first output line is the path, so it must be read before any Control call, which
  // would take it for part of an answer.
  path_ = ReadLine();
  if (use == LineUse::kLeaveClosed) return;
  line_ = open(path_.c_str(), O_RDWR | O_NOCTTY);
  Check(line_ >= 0, "open line");
  termios raw{};
  Check(tcgetattr(line_, &raw) == 0, "tcgetattr");
  // Without raw mode the terminal would echo, hold input until a line ends and could turn CR into
  // newline, and Transact waits for CR.
  cfmakeraw(&raw);
  Check(tcsetattr(line_, TCSANOW, &raw) == 0, "tcsetattr");
}

// The child is ended and then reaped, so it leaves no zombie behind.
SimulatorProcess::~SimulatorProcess() {
  if (line_ >= 0) close(line_);
  if (child_ > 0) {
    kill(child_, SIGTERM);
    waitpid(child_, nullptr, 0);
  }
  if (commands_) fclose(commands_);
  if (answers_) fclose(answers_);
}

std::string SimulatorProcess::ReadLine() {
  char buffer[512];
  Check(fgets(buffer, sizeof buffer, answers_) != nullptr, "simulator output ended");
  std::string text(buffer);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}

std::string SimulatorProcess::Control(const std::string& command, std::vector<std::string>* lines) {
  std::fputs((command + "\n").c_str(), commands_);
  // The stream to a pipe is buffered; unflushed, the command would stay here while the loop below
  // waits for its answer.
  std::fflush(commands_);
  for (;;) {
    const std::string answer = ReadLine();
    // The rfind at position 0 is a prefix test, so an "err" line may carry further text, while
    // "ok" must match whole.
    if (answer == "ok" || answer.rfind("err", 0) == 0) return answer;
    if (lines) lines->push_back(answer);
  }
}

std::string SimulatorProcess::Status(int station) {
  std::vector<std::string> lines;
  const std::string answer = Control("status " + std::to_string(station), &lines);
  Check(answer == "ok" && lines.size() == 1, "simulator status");
  return lines.front();
}

// Needs the line opened by the constructor, so not kLeaveClosed. Reading one byte at a time leaves
// what follows the CR unread. The time limit restarts with each byte, and a reply cut short is
// returned as far as it came.
std::string SimulatorProcess::Transact(const std::string& request) {
  Check(write(line_, request.data(), request.size()) == static_cast<ssize_t>(request.size()),
        "write line");
  std::string reply;
  pollfd ready{line_, POLLIN, 0};
  while (reply.empty() || reply.back() != '\r') {
    if (poll(&ready, 1, kReplyWaitMs) <= 0) break;
    char byte;
    if (read(line_, &byte, 1) != 1) break;
    reply += byte;
  }
  return reply;
}

}  // namespace kv::test
