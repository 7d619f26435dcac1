// The tests' TCP server on 127.0.0.1 through Winsock.
#include "support/LoopbackServer.h"

#include <winsock2.h>
#include <ws2tcpip.h>

#include <algorithm>

#include "base/Error.h"

namespace kv::test {
namespace {

void StartWinsock() {
  // The static result is computed once, at the first call. A failed start is kept too, so each
  // later call throws again instead of trying anew.
  static const int started = [] {
    WSADATA data{};
    return WSAStartup(MAKEWORD(2, 2), &data);
  }();
  if (started != 0) throw Error("loopback server: no Winsock");
}

SOCKET BoundSocket(uint16_t port) {
  StartWinsock();
  const SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  if (s == INVALID_SOCKET) throw Error("loopback server: no socket");
  sockaddr_in address{};
  address.sin_family = AF_INET;
  // Port 0 lets the system choose a free port, which PortOf then reads back from the bound socket.
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    // The raw handle has no owner yet, so it must be closed before the throw.
    closesocket(s);
    throw Error("loopback server: cannot bind");
  }
  return s;
}

uint16_t PortOf(SOCKET s) {
  sockaddr_in address{};
  int size = sizeof address;
  getsockname(s, reinterpret_cast<sockaddr*>(&address), &size);
  return ntohs(address.sin_port);
}

bool Readable(SOCKET s, int waitMs) {
  fd_set ready;
  FD_ZERO(&ready);
  FD_SET(s, &ready);
  // Whole seconds and the rest in microseconds: 1500 ms becomes 1 s and 500000 us.
  timeval wait{waitMs / 1000, waitMs % 1000 * 1000};
  // Winsock ignores the first argument. A timeout (0) and an error (negative) both count as not
  // readable. A connection the peer has closed does count as readable; recv then tells.
  return select(0, &ready, nullptr, nullptr, &wait) > 0;
}

}  // namespace

struct LoopbackServer::Native {
  SOCKET listener = INVALID_SOCKET;
  SOCKET connection = INVALID_SOCKET;
};

LoopbackServer::LoopbackServer() : native_(std::make_unique<Native>()) {
  native_->listener = BoundSocket(0);
  if (listen(native_->listener, 4) != 0) {
    // The destructor does not run when the constructor throws, so the listener is closed here.
    closesocket(native_->listener);
    throw Error("loopback server: cannot listen");
  }
}

LoopbackServer::~LoopbackServer() {
  Hang();
  closesocket(native_->listener);
}

uint16_t LoopbackServer::Port() const {
  return PortOf(native_->listener);
}

bool LoopbackServer::Accept(int waitMs) {
  // The server holds one connection at a time: the previous one is dropped even when no new client
  // comes.
  Hang();
  if (!Readable(native_->listener, waitMs)) return false;
  native_->connection = accept(native_->listener, nullptr, nullptr);
  return native_->connection != INVALID_SOCKET;
}

std::string LoopbackServer::Take(size_t count, int waitMs) {
  std::string taken;
  // The wait starts afresh for each piece, so the whole call may take longer than waitMs.
  while (taken.size() < count && Readable(native_->connection, waitMs)) {
    char buffer[256];
    // Asking for no more than is still missing leaves later bytes in the socket for the next Take.
    // A count of 600 asks for at most 256, 256 and 88 bytes when each piece arrives full.
    const int wanted = static_cast<int>(std::min(sizeof buffer, count - taken.size()));
    const int got = recv(native_->connection, buffer, wanted, 0);
    // 0 means the peer closed, a negative value an error; the caller gets what came before,
    // shorter than count.
    if (got <= 0) break;
    taken.append(buffer, static_cast<size_t>(got));
  }
  return taken;
}

void LoopbackServer::Send(const std::string& bytes) {
  if (send(native_->connection, bytes.data(), static_cast<int>(bytes.size()), 0) !=
      static_cast<int>(bytes.size()))
    throw Error("loopback server: cannot send");
}

void LoopbackServer::Hang() {
  if (native_->connection != INVALID_SOCKET) closesocket(native_->connection);
  // Forgetting the handle lets Hang run again without closing it twice, as Accept and the
  // destructor may do.
  native_->connection = INVALID_SOCKET;
}

uint16_t LoopbackServer::UnusedPort() {
  const SOCKET s = BoundSocket(0);
  const uint16_t port = PortOf(s);
  closesocket(s);
  return port;
}

}  // namespace kv::test
