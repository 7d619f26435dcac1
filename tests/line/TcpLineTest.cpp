// The line over TCP against a server of the test's own on 127.0.0.1: frames out, replies
// through their terminator with the rest kept, dropped input, a closed connection, and the
// device texts it refuses.
#include <gtest/gtest.h>

#include <string>

#include "base/Error.h"
#include "line/DeviceLine.h"
#include "line/TcpAddress.h"
#include "line/TcpLine.h"
#include "support/LoopbackServer.h"

namespace kv {
namespace {

// Plays both ends of a TCP connection in one thread: a line connects to a loopback server, the
// server accepts, and the two then exchange bytes in a fixed order. Connecting can finish before
// the accept, because the system completes the handshake for a listening socket. The waits are
// upper limits that keep a broken exchange from hanging the run. Other tests need no exchange:
// they compare the exact refusal text for a device or setting, or check how a device text splits
// into host and port.
constexpr int kWaitMs = 2000;
constexpr uint32_t kReplyWaitMs = 2000;

// Turns the outcome of a connection attempt into text. The word returned on success matches no
// expected refusal, so a device that connects by mistake fails the comparison.
std::string Refusal(const std::string& device) {
  try {
    TcpLine line("COM1", device, 1000);
  } catch (const Error& refusal) {
    return refusal.what();
  }
  return "connected";
}

TEST(TcpLine, SendsTheFrameAndReadsRepliesThroughTheirTerminator) {
  test::LoopbackServer server;
  TcpLine line("COM1", server.Device());
  ASSERT_TRUE(server.Accept(kWaitMs));
  EXPECT_EQ(line.Name(), "COM1 (" + server.Device() + ")");
  // The literal is split after \x05 because a hex escape takes in every hex digit that follows,
  // and 01FD51D consists of nothing else. The frame is 1 + 7 + 1 = 9 bytes, the count taken below.
  line.Write(
      "\x05"
      "01FD51D\r");
  EXPECT_EQ(server.Take(9, kWaitMs),
            "\x05"
            "01FD51D\r");

  // Two whole replies and the start of a third go out in one send, so the first read may receive
  // more than it returns. What lies past the first terminator has to stay in the line for the next
  // read.
  server.Send(
      "\x02"
      "01A\r"
      "\x06"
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
  // Writing does not clear kept input: the unfinished bytes are still there afterwards. With no
  // terminator to find, the read returns false after 50 ms and still hands over what it has.
  line.Write("x");
  std::string cut;
  EXPECT_FALSE(line.ReadUntil('\r', 50, cut));
  EXPECT_EQ(cut, "rest");
}

TEST(TcpLine, DropInputDiscardsKeptAndWaitingBytes) {
  test::LoopbackServer server;
  TcpLine line("COM1", server.Device());
  ASSERT_TRUE(server.Accept(kWaitMs));
  // Reading up to the first terminator leaves stale bytes behind, and a second batch follows, so
  // the drop has to clear both what the line already holds and what still waits in the socket.
  server.Send("old\rkept\rwaiting");
  std::string reply;
  ASSERT_TRUE(line.ReadUntil('\r', kReplyWaitMs, reply));
  EXPECT_EQ(reply, "old\r");
  server.Send("more\r");
  line.Write("?");
  EXPECT_EQ(server.Take(1, kWaitMs), "?");
  // On the loopback the stale bytes sent before the request was taken are in by now.
  line.DropInput();
  // Sent only after the drop, which would otherwise be free to discard it too. Had any stale input
  // survived, the next read would return that first, for example "kept\r".
  server.Send("new\r");
  std::string fresh;
  ASSERT_TRUE(line.ReadUntil('\r', kReplyWaitMs, fresh));
  EXPECT_EQ(fresh, "new\r");
}

TEST(TcpLine, AClosedConnectionFailsTheLine) {
  test::LoopbackServer server;
  TcpLine line("COM1", server.Device());
  ASSERT_TRUE(server.Accept(kWaitMs));
  // There is no terminator in these bytes, so the read cannot complete before it meets the end of
  // the connection.
  server.Send("half");
  server.Hang();
  line.Write("?");
  std::string reply;
  try {
    line.ReadUntil('\r', kReplyWaitMs, reply);
    ADD_FAILURE() << "read on";
  } catch (const Error& failure) {
    EXPECT_STREQ(
        failure.what(),
        ("COM1 (" + server.Device() + "): the connection was closed by the other end").c_str());
  }
  // The reply is filled even though the call throws: bytes that arrived before the close are not
  // lost. The line stays failed afterwards, so the next write throws as well.
  EXPECT_EQ(reply, "half");
  EXPECT_THROW(line.Write("?"), Error);
}

TEST(TcpLine, ANewConnectionAfterTheOldOneEnded) {
  test::LoopbackServer server;
  { TcpLine first("COM1", server.Device()); }
  TcpLine second("COM1", server.Device());
  // Two connections were made, so two accepts are needed: the first takes the one that has already
  // ended, the second the live one that the bytes arrive on.
  ASSERT_TRUE(server.Accept(kWaitMs));
  ASSERT_TRUE(server.Accept(kWaitMs));
  second.Write("ok\r");
  EXPECT_EQ(server.Take(3, kWaitMs), "ok\r");
}

TEST(TcpLine, RefusesADeviceItCannotReachNamingIt) {
  const std::string nobody =
      "tcp://127.0.0.1:" + std::to_string(test::LoopbackServer::UnusedPort());
  // Searching backwards from position 0 can match only at the start, so this is a prefix check.
  // The system's own reason follows the prefix and is left open.
  EXPECT_EQ(Refusal(nobody).rfind("COM1 (" + nobody + "): cannot connect: ", 0), 0U)
      << Refusal(nobody);
  struct Case {
    const char* device;
    const char* refusal;
  };
  // A malformed text is refused under the device text alone, without the port name that a failed
  // connection carries. An IPv6 host without brackets is refused because its colons blur where the
  // port starts. Ports 0 and 65536 lie just outside the range.
  const Case cases[] = {
      {"tcp://", "tcp://: a device tcp://HOST:PORT expected"},
      {"tcp://:4001", "tcp://:4001: a device tcp://HOST:PORT expected"},
      {"tcp://::1:4001", "tcp://::1:4001: a device tcp://HOST:PORT expected"},
      {"tcp://127.0.0.1", "tcp://127.0.0.1: a port number 1 to 65535 expected after the host"},
      {"tcp://127.0.0.1:", "tcp://127.0.0.1:: a port number 1 to 65535 expected after the host"},
      {"tcp://127.0.0.1:0", "tcp://127.0.0.1:0: a port number 1 to 65535 expected after the host"},
      {"tcp://127.0.0.1:65536",
       "tcp://127.0.0.1:65536: a port number 1 to 65535 expected after the host"},
      {"tcp://127.0.0.1:40x1",
       "tcp://127.0.0.1:40x1: a port number 1 to 65535 expected after the host"},
      {"tcp://127.0.0.1:-1",
       "tcp://127.0.0.1:-1: a port number 1 to 65535 expected after the host"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.device);
    EXPECT_EQ(Refusal(c.device), c.refusal);
  }
}

TEST(DeviceLine, ATcpDeviceOpensALineOverTcp) {
  test::LoopbackServer server;
  DeviceLineOpener opener;
  const std::unique_ptr<Line> line = opener.Open("COM4", server.Device(), SerialSettings{});
  ASSERT_TRUE(server.Accept(kWaitMs));
  EXPECT_EQ(line->Name(), "COM4 (" + server.Device() + ")");
  line->Write("?\r");
  EXPECT_EQ(server.Take(2, kWaitMs), "?\r");
  try {
    // The opener passes on the refusal of a malformed address unchanged, so the port name COM4
    // does not appear in it.
    opener.Open("COM4", "tcp://127.0.0.1", SerialSettings{});
    ADD_FAILURE() << "opened";
  } catch (const Error& refusal) {
    EXPECT_STREQ(refusal.what(),
                 "tcp://127.0.0.1: a port number 1 to 65535 expected after the host");
  }
}

// A device server switches its own transmitter: a line over TCP asked to is refused before it
// connects, and opens with the setting off.
TEST(TcpLine, AnRs485TransmitterSettingIsRefusedNamingIt) {
  test::LoopbackServer server;
  for (const SerialRs485 mode : {SerialRs485Kernel, SerialRs485Rts}) {
    SerialSettings settings;
    settings.rs485 = mode;
    SCOPED_TRACE(SerialRs485Text(mode));
    try {
      OpenDeviceLine("COM1", server.Device(), settings);
      ADD_FAILURE() << "connected";
    } catch (const Error& refusal) {
      EXPECT_EQ(std::string(refusal.what()),
                "COM1 (" + server.Device() + "): rs485 = \"" + SerialRs485Text(mode) +
                    "\": a line over TCP has its transmitter switched by its server; set it off");
    }
  }
  // Default settings leave the transmitter setting off, so the same server address that was
  // refused above now opens. The line is a temporary and closes at the end of the statement.
  EXPECT_NE(OpenDeviceLine("COM1", server.Device(), SerialSettings{}), nullptr);
}

TEST(TcpAddress, ReadsHostAndPort) {
  struct Case {
    const char* device;
    const char* host;
    uint16_t port;
  };
  // Brackets around an IPv6 host are removed: "[::1]:502" gives "::1" and 502. Host names are kept
  // as text, and ports 1 and 65535 are the two ends of the range.
  const Case cases[] = {
      {"tcp://127.0.0.1:4001", "127.0.0.1", 4001},
      {"tcp://[::1]:502", "::1", 502},
      {"tcp://gateway.plant:65535", "gateway.plant", 65535},
      {"tcp://h:1", "h", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.device);
    EXPECT_TRUE(IsTcpDevice(c.device));
    const TcpAddress address = TcpAddressOf(c.device);
    EXPECT_EQ(address.host, c.host);
    EXPECT_EQ(address.port, c.port);
  }
  EXPECT_FALSE(IsTcpDevice("/dev/ttyUSB0"));
  EXPECT_FALSE(IsTcpDevice("COM1"));
  // The scheme is matched with case, so an upper-case prefix does not make a TCP device.
  EXPECT_FALSE(IsTcpDevice("TCP://127.0.0.1:1"));
}

}  // namespace
}  // namespace kv
