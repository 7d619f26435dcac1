#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Frame.h"

namespace invsim {
namespace {

// Only keeps a broken program from hanging the tests; nothing waits this long normally.
constexpr int kGuardMs = 20000;

// Reads until `last` arrives (included), the other end closes or the guard runs out.
std::string ReadUntil(int fd, char last) {
  std::string text;
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::milliseconds(kGuardMs);
  while (std::chrono::steady_clock::now() < give_up) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 100) <= 0) continue;
    char c;
    if (read(fd, &c, 1) != 1) break;
    text += c;
    if (c == last) break;
  }
  return text;
}

void WriteAll(int fd, const std::string& text) {
  ASSERT_EQ(write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
}

// The simulator running as a child, its standard input and output on pipes.
class Program {
 public:
  explicit Program(const std::vector<std::string>& args) {
    int in[2], out[2];
    if (pipe2(in, O_CLOEXEC) < 0 || pipe2(out, O_CLOEXEC) < 0) std::abort();
    std::vector<std::string> words{INVERTER_SIM_PROGRAM};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    pid_ = fork();
    if (pid_ == 0) {
      dup2(in[0], STDIN_FILENO);
      dup2(out[1], STDOUT_FILENO);
      execv(argv[0], argv.data());
      _exit(127);
    }
    close(in[0]);
    close(out[1]);
    to_ = in[1];
    from_ = out[0];
  }
  ~Program() {
    if (pid_ > 0) Stop();
    close(to_);
    close(from_);
  }

  std::string ReadLine() {
    std::string line = ReadUntil(from_, '\n');
    if (!line.empty() && line.back() == '\n') line.pop_back();
    return line;
  }
  void Send(const std::string& text) { WriteAll(to_, text); }

  // Exit status after SIGTERM, or after its own end when already asked to quit.
  int Stop(bool signal = true) {
    if (signal) kill(pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

 private:
  pid_t pid_ = -1;
  int to_ = -1;
  int from_ = -1;
};

// The driver's end of the line.
class Port {
 public:
  explicit Port(const std::string& path) : fd_(open(path.c_str(), O_RDWR | O_NOCTTY)) {
    termios tio{};
    if (fd_ >= 0 && tcgetattr(fd_, &tio) == 0) {
      cfmakeraw(&tio);
      tcsetattr(fd_, TCSANOW, &tio);
    }
  }
  ~Port() {
    if (fd_ >= 0) close(fd_);
  }
  bool ok() const { return fd_ >= 0; }
  std::string Ask(const std::string& request) {
    WriteAll(fd_, request);
    return ReadUntil(fd_, kCr);
  }

 private:
  int fd_;
};

// clang-format off
const std::string kReadFrequency1 = "\x05" "01" "6F" "5" "12" "\r";

TEST(Program, AnswersOnThePrintedPseudoTerminal) {
  Program program({});
  const std::string path = program.ReadLine();
  ASSERT_EQ(path.rfind("/dev/pts/", 0), 0u) << path;
  Port port(path);
  ASSERT_TRUE(port.ok()) << std::strerror(errno);
  EXPECT_EQ(Printable(port.Ask(kReadFrequency1)), Printable("\x02" "01" "0000" "\x03" "21" "\r"));
  EXPECT_EQ(Printable(port.Ask("\x05" "02" "7A" "5" "0F" "\r")),
            Printable("\x02" "02" "00" "\x03" "C2" "\r"));
  EXPECT_EQ(Printable(port.Ask("\x05" "01" "EE" "5" "1388" "F4" "\r")),
            Printable("\x06" "01" "\r"));
  EXPECT_EQ(program.Stop(), 0);
}

TEST(Program, TakesControlCommandsOnStandardInput) {
  Program program({});
  Port port(program.ReadLine());
  ASSERT_TRUE(port.ok());
  program.Send("fault 1 nak=C\n");
  EXPECT_EQ(program.ReadLine(), "ok");
  EXPECT_EQ(Printable(port.Ask(kReadFrequency1)), Printable("\x15" "01" "C" "\r"));
  program.Send("alarm 2 0x10\nbogus\n");
  EXPECT_EQ(program.ReadLine(), "ok");
  EXPECT_EQ(program.ReadLine().rfind("err ", 0), 0u);
  EXPECT_EQ(Printable(port.Ask("\x05" "02" "74" "5" "02" "\r")),
            Printable("\x02" "02" "0010" "\x03" "23" "\r"));
  program.Send("quit\n");
  EXPECT_EQ(program.ReadLine(), "ok");
  EXPECT_EQ(program.Stop(false), 0);
}

TEST(Program, FaultsFromTheCommandLineOnAPacedLine) {
  Program program({"--stations", "1", "--fault", "1:bad-sum", "--baud", "19200", "--frame", "8N2"});
  Port port(program.ReadLine());
  ASSERT_TRUE(port.ok());
  EXPECT_EQ(Printable(port.Ask(kReadFrequency1)), Printable("\x02" "01" "0000" "\x03" "22" "\r"));
}

TEST(Program, TakesControlCommandsOnASocket) {
  char dir[] = "/tmp/inverter-sim-test-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string socket_path = std::string(dir) + "/control";
  const std::string link_path = std::string(dir) + "/line";
  {
    Program program({"--control", socket_path, "--link", link_path, "--no-stdin"});
    const std::string path = program.ReadLine();
    char target[256] = {};
    ASSERT_GT(readlink(link_path.c_str(), target, sizeof(target) - 1), 0);
    EXPECT_EQ(path, target);

    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, socket_path.c_str());
    ASSERT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    WriteAll(fd, "set 1 freq 5000\nstatus 1\n");
    EXPECT_EQ(ReadUntil(fd, '\n'), "ok\n");
    EXPECT_EQ(ReadUntil(fd, '\n').rfind("station 1 mode 0 run stop set 5000 ", 0), 0u);
    EXPECT_EQ(ReadUntil(fd, '\n'), "ok\n");
    close(fd);

    Port port(link_path);
    ASSERT_TRUE(port.ok());
    EXPECT_EQ(Printable(port.Ask("\x05" "01" "6D" "5" "10" "\r")),
              Printable("\x02" "01" "1388" "\x03" "35" "\r"));
    EXPECT_EQ(program.Stop(), 0);
  }
  EXPECT_NE(access(socket_path.c_str(), F_OK), 0);  // removed on the way out
  EXPECT_NE(access(link_path.c_str(), F_OK), 0);
  rmdir(dir);
}
// clang-format on

TEST(Program, HelpAndBadOptions) {
  Program help({"--help"});
  EXPECT_EQ(help.ReadLine(), "Usage: inverter-sim [options]");
  EXPECT_EQ(help.Stop(false), 0);
  Program bad({"--fault", "9:no-reply"});
  EXPECT_EQ(bad.Stop(false), 2);
}

}  // namespace
}  // namespace invsim
