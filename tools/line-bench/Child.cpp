// The child process: started on pipes, its lines read and written within limits, awaited.
#include "Child.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <thread>

// POSIX leaves this declaration to the program; posix_spawn is given it so that the child inherits
// the environment.
extern char** environ;

namespace linebench {
namespace {

// The descriptor becomes -1, so closing it again, as the destructor does after CloseInput, does
// nothing.
void ClosePipe(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

}  // namespace

Child::Child(const std::vector<std::string>& argv, const std::string& errorFile)
    : name_(argv.at(0)) {
  int in[2];
  int out[2];
  // With O_CLOEXEC the child keeps only the copies made on 0 and 1. Otherwise it would hold the
  // write end of its own input and never see that input end.
  if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0)
    throw std::runtime_error(name_ + ": cannot make pipes: " + std::strerror(errno));
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addopen(&actions, 2, errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  const int failed = posix_spawn(&pid_, name_.c_str(), &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The child's ends must be closed here too: ReadLine sees the end of the output only once no
  // write end is left open.
  close(in[0]);
  close(out[1]);
  input_ = in[1];
  output_ = out[0];
  // posix_spawn returns the error number itself, so the message is made from `failed` and not from
  // errno.
  if (failed) {
    ClosePipe(input_);
    ClosePipe(output_);
    throw std::runtime_error(name_ + ": cannot start: " + std::strerror(failed));
  }
}

// The input is closed before the wait, which lets a child that reads to its end finish by itself
// within the 2 seconds.
Child::~Child() {
  ClosePipe(input_);
  ClosePipe(output_);
  if (pid_ > 0) Wait(std::chrono::milliseconds(2000));
}

std::optional<std::string> Child::ReadLine(std::chrono::milliseconds limit) {
  const Clock::time_point deadline = Clock::now() + limit;
  for (;;) {
    // The buffer is searched before the limit is checked: when one read brings "a\nb\n", the next
    // call answers "b" without polling.
    const size_t end = buffered_.find('\n');
    if (end != std::string::npos) {
      std::string line = buffered_.substr(0, end);
      buffered_.erase(0, end + 1);
      return line;
    }
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (ended_ || left <= 0) return std::nullopt;
    pollfd ready{output_, POLLIN, 0};
    if (poll(&ready, 1, static_cast<int>(left)) <= 0) continue;
    char chunk[4096];
    const ssize_t got = read(output_, chunk, sizeof chunk);
    if (got <= 0)
      ended_ = true;
    else
      buffered_.append(chunk, static_cast<size_t>(got));
  }
}

void Child::Write(const std::string& text) {
  if (input_ < 0) return;
  const ssize_t sent = write(input_, text.data(), text.size());
  if (sent != static_cast<ssize_t>(text.size()))
    throw std::runtime_error(name_ + ": cannot write to its input");
}

void Child::CloseInput() {
  ClosePipe(input_);
}

// Answers -1 when there is no process left to wait for, and 128 plus the signal number for a child
// ended by a signal: 143 after SIGTERM (15). The wait after SIGTERM has no limit.
int Child::Wait(std::chrono::milliseconds limit) {
  if (pid_ <= 0) return -1;
  const Clock::time_point deadline = Clock::now() + limit;
  int status = 0;
  while (waitpid(pid_, &status, WNOHANG) == 0) {
    if (Clock::now() > deadline) {
      kill(pid_, SIGTERM);
      waitpid(pid_, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // Forgets the process, so that the destructor neither waits for nor signals a number the system
  // may have given to another one.
  pid_ = -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace linebench
