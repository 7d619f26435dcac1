// The program as a client meets it: on a pseudo-terminal, a socket and TCP.
#include <fcntl.h>
#include <netinet/in.h>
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
#include <thread>
#include <vector>

#include "stations/Frame.h"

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

// Reads `count` bytes, or fewer when the other end closes or the guard runs out.
std::string ReadCount(int fd, size_t count) {
  std::string text;
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::milliseconds(kGuardMs);
  while (text.size() < count && std::chrono::steady_clock::now() < give_up) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 100) <= 0) continue;
    char c;
    if (read(fd, &c, 1) != 1) break;
    text += c;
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
    int in[2], out[2], err[2];
    if (pipe2(in, O_CLOEXEC) < 0 || pipe2(out, O_CLOEXEC) < 0 || pipe2(err, O_CLOEXEC) < 0) {
      std::abort();
    }
    std::vector<std::string> words{INVERTER_SIM_PROGRAM};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    pid_ = fork();
    if (pid_ == 0) {
      dup2(in[0], STDIN_FILENO);
      dup2(out[1], STDOUT_FILENO);
      dup2(err[1], STDERR_FILENO);
      execv(argv[0], argv.data());
      _exit(127);
    }
    close(in[0]);
    close(out[1]);
    close(err[1]);
    to_ = in[1];
    from_ = out[0];
    errors_ = err[0];
  }
  ~Program() {
    if (pid_ > 0) Stop();
    close(to_);
    close(from_);
    close(errors_);
  }

  pid_t pid() const { return pid_; }
  // A line of its standard error.
  std::string ReadError() {
    std::string line = ReadUntil(errors_, '\n');
    if (!line.empty() && line.back() == '\n') line.pop_back();
    return line;
  }

  std::string ReadLine() {
    std::string line = ReadUntil(from_, '\n');
    if (!line.empty() && line.back() == '\n') line.pop_back();
    return line;
  }
  void Send(const std::string& text) { WriteAll(to_, text); }

  // Exit status after SIGTERM, or after its own end when already asked to quit.
  int Stop(bool signal = true, int number = SIGTERM) {
    if (signal) kill(pid_, number);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

 private:
  pid_t pid_ = -1;
  int to_ = -1;
  int from_ = -1;
  int errors_ = -1;
};

// The driver's end of the line.
class Port {
 public:
  // `two_stops_no_parity`: 8N2 instead of the raw default.
  explicit Port(const std::string& path, bool two_stops_no_parity = false)
      : fd_(open(path.c_str(), O_RDWR | O_NOCTTY)) {
    termios tio{};
    if (fd_ >= 0 && tcgetattr(fd_, &tio) == 0) {
      cfmakeraw(&tio);
      if (two_stops_no_parity) {
        tio.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
        tio.c_cflag |= CS8 | CSTOPB;
      }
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
  // Whatever comes within `ms` milliseconds.
  std::string AskBriefly(const std::string& request, int ms) {
    WriteAll(fd_, request);
    std::string text;
    pollfd p{fd_, POLLIN, 0};
    for (char c; poll(&p, 1, ms) > 0 && read(fd_, &c, 1) == 1;) text += c;
    return text;
  }
  // For replies with no end mark: as many bytes as the reply has.
  std::string AskFor(const std::string& request, size_t reply_size) {
    WriteAll(fd_, request);
    return ReadCount(fd_, reply_size);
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

std::string LinkTarget(const std::string& path) {
  char target[256] = {};
  return readlink(path.c_str(), target, sizeof(target) - 1) > 0 ? target : "";
}

// One simulator holds a --link path: a second is refused and leaves it alone; a link left by
// a simulator that was killed is taken over.
TEST(Program, RefusesALinkThatARunningSimulatorHolds) {
  char dir[] = "/tmp/inverter-sim-test-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string link_path = std::string(dir) + "/line";
  {
    Program first({"--link", link_path, "--no-stdin"});
    const std::string path = first.ReadLine();
    ASSERT_EQ(LinkTarget(link_path), path);

    Program second({"--link", link_path, "--no-stdin"});
    EXPECT_EQ(second.ReadError(), "inverter-sim: --link " + link_path +
                                      ": held by a running simulator (process " +
                                      std::to_string(first.pid()) + ")");
    EXPECT_EQ(second.Stop(), 1);  // gone already; a second that runs on ends with 0 here
    EXPECT_EQ(LinkTarget(link_path), path);
    Port port(link_path);
    ASSERT_TRUE(port.ok());
    EXPECT_EQ(Printable(port.Ask(kReadFrequency1)),
              Printable("\x02" "01" "0000" "\x03" "21" "\r"));
    EXPECT_EQ(first.Stop(), 0);
  }
  EXPECT_NE(access(link_path.c_str(), F_OK), 0);
  {
    Program killed({"--link", link_path, "--no-stdin"});
    const std::string old_path = killed.ReadLine();
    EXPECT_EQ(killed.Stop(true, SIGKILL), 128 + SIGKILL);
    EXPECT_EQ(LinkTarget(link_path), old_path);  // left behind

    Program next({"--link", link_path, "--no-stdin"});
    const std::string path = next.ReadLine();
    EXPECT_EQ(LinkTarget(link_path), path);
    EXPECT_EQ(next.Stop(), 0);
  }
  EXPECT_NE(access(link_path.c_str(), F_OK), 0);
  EXPECT_EQ(rmdir(dir), 0) << "link or lock file left behind";
}

// A client set up another way: 8N2, no CR after its requests, waiting digit 1.
TEST(Program, AnswersAClientThatSendsNoCr) {
  Program program({"--param", "124=0", "--frame", "8N2"});
  Port port(program.ReadLine(), true);
  ASSERT_TRUE(port.ok());
  struct Case {
    std::string request;
    std::string reply;
  };
  const Case cases[] = {
      {"\x05" "01" "6F" "1" "0E", "\x02" "01" "0000" "\x03" "21"},
      {"\x05" "01" "EE" "1" "1388" "F0", "\x06" "01"},
      {"\x05" "01" "6D" "1" "0C", "\x02" "01" "1388" "\x03" "35"},
      {"\x05" "02" "7A" "1" "0B", "\x02" "02" "00" "\x03" "C2"},
      {"\x05" "01" "6F" "1" "1E", "\x15" "01" "2"},
      {"\x05" "01" "FA" "1" "02" "7B", "\x06" "01"},
      {"\x05" "01" "FA" "1" "00" "79", "\x06" "01"},
      {"\x05" "01" "6D" "1" "0C", "\x02" "01" "1388" "\x03" "35"},  // nothing left over
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Printable(c.request));
    EXPECT_EQ(Printable(port.AskFor(c.request, c.reply.size())), Printable(c.reply));
  }
  EXPECT_EQ(program.Stop(), 0);
}

// A request cut short is answered after the receive time-out, without waiting for another.
TEST(Program, AnswersAnIncompleteRequestAfterTheReceiveTimeout) {
  Program program({"--check-time", "--receive-timeout", "50"});
  Port port(program.ReadLine());
  ASSERT_TRUE(port.ok());
  EXPECT_EQ(Printable(port.Ask("\x05" "01" "6F" "0")), Printable("\x15" "01" "3" "\r"));
  EXPECT_EQ(Printable(port.Ask("\x05" "01" "6F" "0" "0D")),
            Printable("\x02" "01" "0000" "\x03" "21" "\r"));
  EXPECT_EQ(program.Stop(), 0);
}

// An outside client at 9600 8N1, no waiting digit, no CR: a parameter write and the link
// parameter expansion setting are answered at their lengths.
TEST(Program, AnswersParameterCodesAtTheirLengths) {
  Program program({"--stations", "0", "--param", "118=96", "--param", "119=0", "--param",
                   "120=0", "--param", "123=0", "--param", "124=0", "--pace"});
  Port port(program.ReadLine());
  ASSERT_TRUE(port.ok());
  EXPECT_EQ(Printable(port.AskFor("\x05" "00" "C8" "0002" "9D", 3)), Printable("\x06" "00"));
  EXPECT_EQ(Printable(port.AskFor("\x05" "00" "FF" "02" "4E", 4)), Printable("\x15" "00" "C"));
  EXPECT_EQ(Printable(port.AskFor("\x05" "00" "48" "CC", 10)),
            Printable("\x02" "00" "0002" "\x03" "22"));
  EXPECT_EQ(program.Stop(), 0);
}

TEST(Program, FactorySettingsAndParametersOnStandardInput) {
  Program program({"--profile", "factory", "--series", "E500", "--stations", "3"});
  Port port(program.ReadLine());
  ASSERT_TRUE(port.ok());
  EXPECT_EQ(Printable(port.AskBriefly("\x05" "03" "6D" "5" "12" "\r", 300)), "");  // Pr.122 = 0
  program.Send("param 3 122 9999\n");
  EXPECT_EQ(program.ReadLine(), "ok");
  EXPECT_EQ(Printable(port.Ask("\x05" "03" "EE" "5" "1388" "F6" "\r")),
            Printable("\x15" "03" "A" "\r"));  // external operation at power-on
  EXPECT_EQ(Printable(port.Ask("\x05" "03" "FB" "5" "0000" "E0" "\r")),
            Printable("\x06" "03" "\r"));
  EXPECT_EQ(Printable(port.Ask("\x05" "03" "EE" "5" "1388" "F6" "\r")),
            Printable("\x06" "03" "\r"));
  program.Send("param 3 340\nparam 3 124 2\n");
  EXPECT_EQ(program.ReadLine(), "Pr.340 = 0 (operation mode as Pr.79)");
  EXPECT_EQ(program.ReadLine(), "ok");
  EXPECT_EQ(program.ReadLine(), "ok");
  const std::string reply = port.Ask("\x05" "03" "6D" "5" "12" "\r\n");
  EXPECT_EQ(Printable(reply + port.AskFor("", 1)),
            Printable("\x02" "03" "1388" "\x03" "37" "\r\n"));
  EXPECT_EQ(program.Stop(), 0);
}

// clang-format on

// A TCP client of the simulator's line on the loopback address.
int ConnectTcp(const std::string& name) {
  const std::string prefix = "tcp://127.0.0.1:";
  if (name.rfind(prefix, 0) != 0) return -1;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(std::stoi(name.substr(prefix.size()))));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) < 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// clang-format off
const std::string kZeroReply1 = "\x02" "01" "0000" "\x03" "21" "\r";
const std::string kStatusRequest2 = "\x05" "02" "7A" "5" "0F" "\r";
// clang-format on

// One client at a time on a free port: a new one takes the line over from the one before, and
// gets nothing of what was under way for it.
TEST(Program, ServesTheLineOnTcp) {
  Program program({"--tcp", "127.0.0.1:0", "--fault", "2:delay=300"});
  const std::string name = program.ReadLine();
  const int first = ConnectTcp(name);
  ASSERT_GE(first, 0) << name;
  WriteAll(first, kReadFrequency1);
  EXPECT_EQ(Printable(ReadUntil(first, kCr)), Printable(kZeroReply1));

  WriteAll(first, kStatusRequest2);  // its reply is due in 350 ms
  const int second = ConnectTcp(name);
  ASSERT_GE(second, 0);
  EXPECT_EQ(ReadUntil(first, kCr), "");  // closed by the simulator
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  WriteAll(second, kReadFrequency1);
  EXPECT_EQ(Printable(ReadUntil(second, kCr)), Printable(kZeroReply1));
  close(first);
  close(second);

  const int third = ConnectTcp(name);  // after a client that closed
  ASSERT_GE(third, 0);
  WriteAll(third, kReadFrequency1);
  EXPECT_EQ(Printable(ReadUntil(third, kCr)), Printable(kZeroReply1));
  close(third);
  EXPECT_EQ(program.Stop(), 0);
}

// As a 2-wire adapter without echo suppression: each request comes back before its reply.
TEST(Program, EchoesEveryRequestBeforeItsReply) {
  struct Case {
    std::vector<std::string> args;
    std::string request;
    std::string reply;
  };
  // clang-format off
  const Case cases[] = {
      {{"--echo"}, kReadFrequency1, kZeroReply1},
      {{"--echo"}, "\x05" "01" "EE" "5" "1388" "F4" "\r", "\x06" "01" "\r"},
      {{"--echo", "--param", "124=0"}, "\x05" "01" "6F" "5" "12", "\x02" "01" "0000" "\x03" "21"},
      {{"--echo", "--baud", "9600"}, "\x05" "01" "73" "5" "00" "\r", "\x15" "01" "B" "\r"},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(Printable(c.request));
    Program program(c.args);
    Port port(program.ReadLine());
    ASSERT_TRUE(port.ok());
    EXPECT_EQ(Printable(port.AskFor(c.request, c.request.size() + c.reply.size())),
              Printable(c.request + c.reply));
    EXPECT_EQ(program.Stop(), 0);
  }
}

TEST(Program, HelpAndBadOptions) {
  Program help({"--help"});
  EXPECT_EQ(help.ReadLine(), "Usage: inverter-sim [options]");
  EXPECT_EQ(help.Stop(false), 0);
  Program bad({"--fault", "9:no-reply"});
  EXPECT_EQ(bad.Stop(false), 2);
  Program bad_param({"--series", "E500", "--param", "79=5"});
  EXPECT_EQ(bad_param.Stop(false), 2);
}

}  // namespace
}  // namespace invsim
