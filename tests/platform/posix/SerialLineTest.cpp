// The serial line over a pseudo-terminal whose other end the test holds: frames out, replies
// through their terminator with the rest kept, dropped input, the line's mode, and one program
// per device.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "base/Error.h"
#include "platform/SerialLine.h"

namespace kv {
namespace {

// A pseudo-terminal: the test writes and reads its master end, the line opens its slave.
class PseudoTerminal {
 public:
  // O_NOCTTY keeps the terminal from becoming the test process's controlling terminal. The slave
  // can be opened only after grantpt and unlockpt.
  PseudoTerminal() : master_(posix_openpt(O_RDWR | O_NOCTTY)) {
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0)
      throw Error("no pseudo-terminal: " + ErrnoText(errno));
    // ptsname may reuse its buffer on the next call, so the name is copied into a string.
    slave_ = ptsname(master_);
  }
  ~PseudoTerminal() { close(master_); }
  PseudoTerminal(const PseudoTerminal&) = delete;
  PseudoTerminal& operator=(const PseudoTerminal&) = delete;

  const std::string& Slave() const { return slave_; }
  void Send(const std::string& bytes) const {
    // A failed ASSERT only leaves Send; the calling test runs on.
    ASSERT_EQ(write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  // What the line sent, `count` bytes, waiting at most a second in all.
  std::string Take(size_t count) const {
    std::string taken;
    // 100 rounds of at most 10 ms make up the second. The result is shorter than `count` on a
    // time-out and can be longer, as one read takes up to 64 bytes, so a comparison also catches
    // surplus output.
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

constexpr SerialSettings kFactoryLine{19200, 8, SerialParity::Even, 2};
constexpr uint32_t kReplyWaitMs = 2000;

TEST(SerialLinePty, SendsTheFrameAndReadsRepliesThroughTheirTerminator) {
  PseudoTerminal pty;
  SerialLine line("COM1", pty.Slave(), kFactoryLine);
  EXPECT_EQ(line.Name(), "COM1 (" + pty.Slave() + ")");
  // The literal is split because a hex escape takes every hex digit that follows: "\x0501FD51D"
  // would be one oversized character. The frame is 1 + 7 + 1 = 9 bytes.
  line.Write(
      "\x05"
      "01FD51D\r");
  EXPECT_EQ(pty.Take(9),
            "\x05"
            "01FD51D\r");

  // Two replies and an unfinished third go out in one write, so the line must keep what follows
  // each terminator for the next read.
  pty.Send(
      "\x02"
      "01A\r\x06"
      "01\rrest");
  std::string reply;
  ASSERT_TRUE(line.ReadUntil('\r', kReplyWaitMs, reply));
  EXPECT_EQ(reply,
            "\x02"
            "01A\r");
  std::string kept;
  ASSERT_TRUE(line.ReadUntil('\r', kReplyWaitMs, kept));
  EXPECT_EQ(kept,
            "\x06"
            "01\r");

  line.Write("x");
  std::string cut;
  // Without a terminator the read gives up after 50 ms, returns false and still hands over what it
  // has. The Write before it must not discard kept bytes.
  EXPECT_FALSE(line.ReadUntil('\r', 50, cut));
  EXPECT_EQ(cut, "rest");
}

TEST(SerialLinePty, DropInputDiscardsKeptAndWaitingBytes) {
  PseudoTerminal pty;
  SerialLine line("COM1", pty.Slave(), kFactoryLine);
  // After the first read, "kept" may sit in the line's own buffer or still in the terminal;
  // DropInput has to clear both, or the last read would return it instead of "new".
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

TEST(SerialLinePty, ThePseudoTerminalGetsWholeBytesAtTheBlocksSpeed) {
  PseudoTerminal pty;
  SerialLine line("COM1", pty.Slave(), {9600, 7, SerialParity::Odd, 1});
  // The mode belongs to the terminal, not to a descriptor, so a second one sees what the line set.
  // The line must stay open meanwhile.
  const int fd = open(pty.Slave().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  ASSERT_GE(fd, 0);
  termios mode{};
  ASSERT_EQ(tcgetattr(fd, &mode), 0);
  close(fd);
  // Although 7 data bits and odd parity were asked for, only CS8 may remain of these bits: eight
  // data bits, no parity, one stop bit, no RTS/CTS flow control.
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
    // Both lines live in this process, so the holder named is the test's own pid. Only the start
    // of the text is compared.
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

TEST(SerialLinePty, RefusesWhatIsNoSerialLineNamingIt) {
  struct Case {
    const char* device;
    const char* refusal;
  };
  // The first path fails at the open; /dev/null opens but is no terminal, so it fails one step
  // later.
  const Case cases[] = {
      {"/dev/korvadine-none", "COM2 (/dev/korvadine-none): cannot open: No such file or directory"},
      {"/dev/null", "COM2 (/dev/null): cannot set up the line: not a serial device"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.device);
    try {
      SerialLine line("COM2", c.device, kFactoryLine);
      ADD_FAILURE() << "opened";
    } catch (const Error& refusal) {
      EXPECT_STREQ(refusal.what(), c.refusal);
    }
  }
}

}  // namespace
}  // namespace kv
