// The serial line over a pseudo-terminal whose other end the test holds: frames out, replies
// through their terminator with the rest kept, dropped input, the line's mode, and one program
// per device.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "base/Error.h"
#include "line/DeviceLine.h"
#include "line/SerialLine.h"

namespace kv {
namespace {

// A pseudo-terminal: the test writes and reads its master end, the line opens its slave.
class PseudoTerminal {
 public:
  PseudoTerminal() : master_(posix_openpt(O_RDWR | O_NOCTTY)) {
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0)
      throw Error("no pseudo-terminal: " + ErrnoText(errno));
    slave_ = ptsname(master_);
  }
  ~PseudoTerminal() { close(master_); }
  PseudoTerminal(const PseudoTerminal&) = delete;
  PseudoTerminal& operator=(const PseudoTerminal&) = delete;

  const std::string& Slave() const { return slave_; }
  void Send(const std::string& bytes) const {
    ASSERT_EQ(write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  // Reads and discards `count` bytes the line sent, in large pieces, for at most five seconds.
  void Drain(size_t count) const {
    std::string buffer(65536, '\0');
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (count > 0 && std::chrono::steady_clock::now() < end) {
      pollfd ready{master_, POLLIN, 0};
      if (poll(&ready, 1, 10) <= 0) continue;
      const ssize_t got = read(master_, buffer.data(), std::min(buffer.size(), count));
      if (got > 0) count -= static_cast<size_t>(got);
    }
  }
  // What the line sent, `count` bytes, waiting at most a second in all.
  std::string Take(size_t count) const {
    std::string taken;
    for (int round = 0; round < 100 && taken.size() < count; ++round) {
      pollfd ready{master_, POLLIN, 0};
      if (poll(&ready, 1, 10) <= 0) continue;
      char buffer[64];
      const ssize_t got = read(master_, buffer, sizeof buffer);
      if (got > 0) taken.append(buffer, static_cast<size_t>(got));
    }
    return taken;
  }

 private:
  int master_;
  std::string slave_;
};

const std::string kEnq = "\x05";
const std::string kStx = "\x02";
const std::string kEtx = "\x03";
const std::string kAck = "\x06";
const std::string kNak = "\x15";

constexpr SerialSettings kFactoryLine{19200, 8, SerialParity::Even, 2};
constexpr uint32_t kReplyWaitMs = 2000;

// Sends the first `first` bytes of `whole` at once and the rest `laterMs` after, and answers
// what the line reads through the terminator meanwhile.
std::string ReadSentInTwo(SerialLine& line, PseudoTerminal& pty, const std::string& whole,
                          size_t first, int laterMs) {
  pty.Send(whole.substr(0, first));
  std::thread rest([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(laterMs));
    pty.Send(whole.substr(first));
  });
  std::string reply;
  EXPECT_TRUE(line.ReadUntil('\r', kReplyWaitMs, reply));
  rest.join();
  return reply;
}

TEST(SerialLinePty, SendsTheFrameAndReadsRepliesThroughTheirTerminator) {
  PseudoTerminal pty;
  SerialLine line("COM1", pty.Slave(), kFactoryLine);
  EXPECT_EQ(line.Name(), "COM1 (" + pty.Slave() + ")");
  const std::string request = kEnq + "01FD51D\r";
  line.Write(request);
  EXPECT_EQ(pty.Take(request.size()), request);

  pty.Send(kStx + "01A\r" + kAck + "01\rrest");
  std::string reply;
  ASSERT_TRUE(line.ReadUntil('\r', kReplyWaitMs, reply));
  EXPECT_EQ(reply, kStx + "01A\r");
  std::string kept;
  ASSERT_TRUE(line.ReadUntil('\r', kReplyWaitMs, kept));
  EXPECT_EQ(kept, kAck + "01\r");

  line.Write("x");
  std::string cut;
  EXPECT_FALSE(line.ReadUntil('\r', 50, cut));
  EXPECT_EQ(cut, "rest");
}

TEST(SerialLinePty, RepliesLongerOrShorterThanTheLastToTheRequestAreReadWhole) {
  PseudoTerminal pty;
  SerialLine line("COM1", pty.Slave(), kFactoryLine);
  const std::string request = kEnq + "01FD51D\r";
  const std::string replies[] = {kStx + "010100" + kEtx + "C1\r", kAck + "01\r",
                                 kStx + "0101000000" + kEtx + "C1\r", kNak + "011\r",
                                 kAck + "01\r"};
  for (const std::string& whole : replies) {
    SCOPED_TRACE(whole);
    line.Write(request);
    EXPECT_EQ(pty.Take(request.size()), request);
    // The first byte, and the rest once the line has had time to take it alone.
    EXPECT_EQ(ReadSentInTwo(line, pty, whole, 1, 5), whole);
  }
}

// A request the other end takes only after a while: its reply, there as soon as the request
// has left, is within the time-out counted from the end of the request, though not from the
// start of the write.
TEST(SerialLinePty, TheReplyDeadlineCountsFromTheEndOfTheRequest) {
  PseudoTerminal pty;
  SerialLine line("COM1", pty.Slave(), kFactoryLine);
  // More than the pseudo-terminal holds, so that the write waits for the test to read it.
  const std::string request(1 << 18, 'r');
  std::thread peer([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    pty.Drain(request.size());
    pty.Send(kAck + "01\r");
  });
  line.Write(request);
  peer.join();
  std::string reply;
  EXPECT_TRUE(line.ReadUntil('\r', 200, reply));
  EXPECT_EQ(reply, kAck + "01\r");
}

// Replies that came at once teach the line to wake for them soon after the request; one whose
// rest comes later is still read whole.
TEST(SerialLinePty, AReplyNotWholeAtItsLearnedEndIsReadWhole) {
  PseudoTerminal pty;
  SerialLine line("COM1", pty.Slave(), kFactoryLine);
  const std::string request = kEnq + "01FD51D\r";
  const std::string whole = kStx + "010100" + kEtx + "C1\r";
  for (int round = 0; round < 3; ++round) {
    line.Write(request);
    pty.Send(whole);
    std::string reply;
    ASSERT_TRUE(line.ReadUntil('\r', kReplyWaitMs, reply));
    EXPECT_EQ(reply, whole);
  }
  for (const size_t first : {size_t{0}, size_t{1}, size_t{5}}) {
    SCOPED_TRACE(first);
    line.Write(request);
    EXPECT_EQ(ReadSentInTwo(line, pty, whole, first, 30), whole);
  }
}

// A line that learned a late reply still ends a read with a shorter time-out at its deadline:
// a reply after it is not taken.
TEST(SerialLinePty, ALearnedReplyEndPastTheDeadlineIsNotWaitedFor) {
  PseudoTerminal pty;
  SerialLine line("COM1", pty.Slave(), kFactoryLine);
  const std::string request = kEnq + "01FD51D\r";
  const std::string whole = kAck + "01\r";
  const auto replyAfter = [&](int ms) {
    return std::thread([&pty, &whole, ms] {
      std::this_thread::sleep_for(std::chrono::milliseconds(ms));
      pty.Send(whole);
    });
  };
  for (int round = 0; round < 2; ++round) {
    line.Write(request);
    std::thread late = replyAfter(300);
    std::string reply;
    EXPECT_TRUE(line.ReadUntil('\r', kReplyWaitMs, reply));
    late.join();
    EXPECT_EQ(reply, whole);
  }
  line.Write(request);
  std::thread late = replyAfter(250);
  std::string reply;
  EXPECT_FALSE(line.ReadUntil('\r', 150, reply));
  late.join();
  EXPECT_EQ(reply, "");
}

TEST(SerialLinePty, AReplyCutShortIsHandedOutAtTheDeadline) {
  PseudoTerminal pty;
  SerialLine line("COM1", pty.Slave(), kFactoryLine);
  for (const std::string& sent : {kStx + "010100" + kEtx + "C1\r", kStx + "0101"}) {
    SCOPED_TRACE(sent);
    line.Write("?");
    pty.Send(sent);
    std::string reply;
    const bool ended = line.ReadUntil('\r', 200, reply);
    EXPECT_EQ(ended, reply.back() == '\r');
    EXPECT_EQ(reply, sent);
  }
}

TEST(SerialLinePty, DropInputDiscardsKeptAndWaitingBytes) {
  PseudoTerminal pty;
  SerialLine line("COM1", pty.Slave(), kFactoryLine);
  pty.Send("old\rkept\r");
  std::string reply;
  ASSERT_TRUE(line.ReadUntil('\r', kReplyWaitMs, reply));
  EXPECT_EQ(reply, "old\r");
  line.DropInput();
  line.Write("?");
  pty.Send("new\r");
  std::string fresh;
  ASSERT_TRUE(line.ReadUntil('\r', kReplyWaitMs, fresh));
  EXPECT_EQ(fresh, "new\r");
}

// Bytes waiting in the device, more than one read takes, and none at all: the drop leaves
// only what comes after it.
TEST(SerialLinePty, DropInputDiscardsEveryByteWaitingInTheDevice) {
  for (const size_t stale : {size_t{0}, size_t{1}, size_t{3000}}) {
    SCOPED_TRACE(stale);
    PseudoTerminal pty;
    SerialLine line("COM1", pty.Slave(), kFactoryLine);
    if (stale) pty.Send(std::string(stale - 1, 's') + "\r");
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    line.DropInput();
    line.Write("?");
    pty.Send("new\r");
    std::string fresh;
    ASSERT_TRUE(line.ReadUntil('\r', kReplyWaitMs, fresh));
    EXPECT_EQ(fresh, "new\r");
  }
}

TEST(SerialLinePty, ThePseudoTerminalGetsWholeBytesAtTheBlocksSpeed) {
  PseudoTerminal pty;
  SerialLine line("COM1", pty.Slave(), {9600, 7, SerialParity::Odd, 1});
  const int fd = open(pty.Slave().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  ASSERT_GE(fd, 0);
  termios mode{};
  ASSERT_EQ(tcgetattr(fd, &mode), 0);
  close(fd);
  EXPECT_EQ(mode.c_cflag & (CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS), CS8);
  EXPECT_EQ(cfgetospeed(&mode), B9600);
  EXPECT_EQ(mode.c_lflag & (ICANON | ECHO), 0U);
}

TEST(SerialLinePty, ASecondOpenIsRefusedAsInUseUntilTheFirstCloses) {
  PseudoTerminal pty;
  auto first = std::make_unique<SerialLine>("COM3", pty.Slave(), kFactoryLine);
  try {
    SerialLine second("COM3", pty.Slave(), kFactoryLine);
    ADD_FAILURE() << "opened twice";
  } catch (const Error& refusal) {
    const std::string text = refusal.what();
    EXPECT_EQ(text.rfind("COM3 (" + pty.Slave() + "): in use by another program (pid " +
                             std::to_string(getpid()),
                         0),
              0U)
        << text;
  }
  first.reset();
  SerialLine again("COM3", pty.Slave(), kFactoryLine);
  again.Write("ok\r");
  EXPECT_EQ(pty.Take(3), "ok\r");
}

TEST(SerialLinePty, ADevicePathOpensASerialLine) {
  PseudoTerminal pty;
  const std::unique_ptr<Line> line = OpenDeviceLine("COM1", pty.Slave(), kFactoryLine);
  EXPECT_NE(dynamic_cast<SerialLine*>(line.get()), nullptr);
  line->Write("ok\r");
  EXPECT_EQ(pty.Take(3), "ok\r");
}

// The text of the refusal to open `device` as `port` with `settings`; a failure where it opens.
std::string OpenRefusal(const std::string& port, const std::string& device,
                        const SerialSettings& settings) {
  try {
    SerialLine line(port, device, settings);
    ADD_FAILURE() << "opened";
  } catch (const Error& refusal) {
    return refusal.what();
  }
  return "";
}

TEST(SerialLinePty, RefusesWhatIsNoSerialLineNamingIt) {
  struct Case {
    const char* device;
    const char* refusal;
  };
  const Case cases[] = {
      {"/dev/korvadine-none", "COM2 (/dev/korvadine-none): cannot open: No such file or directory"},
      {"/dev/null", "COM2 (/dev/null): cannot set up the line: not a serial device"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.device);
    EXPECT_EQ(OpenRefusal("COM2", c.device, kFactoryLine), c.refusal);
  }
}

// A pseudo-terminal has no RS-485 mode: asked for it, the open fails naming the port and the
// setting, and leaves the device free; off asks nothing and opens.
TEST(SerialLinePty, TheDevicesRefusalOfRs485ModeFailsTheOpenNamingTheSetting) {
  PseudoTerminal pty;
  SerialSettings kernel = kFactoryLine;
  kernel.rs485 = SerialRs485Kernel;
  kernel.rs485DelayAfterMs = 2;
  EXPECT_EQ(OpenRefusal("COM1", pty.Slave(), kernel),
            "COM1 (" + pty.Slave() +
                "): rs485 = \"kernel\": the device refuses RS-485 mode (Inappropriate ioctl for "
                "device)");
  SerialSettings off = kernel;
  off.rs485 = SerialRs485Off;
  SerialLine line("COM1", pty.Slave(), off);
  line.Write("ok\r");
  EXPECT_EQ(pty.Take(3), "ok\r");
}

TEST(SerialLinePty, Rs485RtsIsRefusedOnLinuxNamingTheSetting) {
  PseudoTerminal pty;
  SerialSettings rts = kFactoryLine;
  rts.rs485 = SerialRs485Rts;
  EXPECT_EQ(OpenRefusal("COM1", pty.Slave(), rts),
            "COM1 (" + pty.Slave() +
                "): cannot set up the line: rs485 = \"rts\" is not available on Linux: rs485 = "
                "\"kernel\" has the serial driver switch RTS");
}

}  // namespace
}  // namespace kv
