// The tests' TCP server on 127.0.0.1 through sockets.
#include "support/LoopbackServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "base/Error.h"

namespace kv::test {
namespace {

// A socket bound to 127.0.0.1 on `port` (0: a free one).
int BoundSocket(uint16_t port) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) throw Error("loopback server: " + ErrnoText(errno));
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    // Saved first, because close() may overwrite errno before the message is built.
    const int error = errno;
    close(fd);
    throw Error("loopback server: " + ErrnoText(error));
  }
  return fd;
}

// Asks the socket itself, since a bind to port 0 leaves the choice of number to the system.
uint16_t PortOf(int fd) {
  sockaddr_in address{};
  socklen_t size = sizeof address;
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
  return ntohs(address.sin_port);
}

// A peer that closed also counts as readable, so the recv() that follows returns at once. Poll
// skips a negative descriptor, so without a connection this waits out the time and gives false.
bool Readable(int fd, int waitMs) {
  pollfd ready{fd, POLLIN, 0};
  return poll(&ready, 1, waitMs) > 0;
}

}  // namespace

struct LoopbackServer::Native {
  int listener = -1;
  int connection = -1;
};

LoopbackServer::LoopbackServer() : native_(std::make_unique<Native>()) {
  native_->listener = BoundSocket(0);
  if (listen(native_->listener, 4) != 0) {
    close(native_->listener);
    throw Error("loopback server: " + ErrnoText(errno));
  }
}

LoopbackServer::~LoopbackServer() {
  Hang();
  close(native_->listener);
}

uint16_t LoopbackServer::Port() const {
  return PortOf(native_->listener);
}

// The previous connection is hung up first, even if no new client comes, so at most one is open.
// Polling first bounds the wait that accept4() alone would not.
bool LoopbackServer::Accept(int waitMs) {
  Hang();
  if (!Readable(native_->listener, waitMs)) return false;
  native_->connection = accept4(native_->listener, nullptr, nullptr, SOCK_CLOEXEC);
  return native_->connection >= 0;
}

// `waitMs` applies to each wait, not to the whole call. Fewer than `count` bytes come back on a
// timeout, a close or an error. For a count of 300 the reads ask for at most 256 and then 44, so
// later bytes stay in the socket for the next call.
std::string LoopbackServer::Take(size_t count, int waitMs) {
  std::string taken;
  while (taken.size() < count && Readable(native_->connection, waitMs)) {
    char buffer[256];
    const ssize_t got =
        recv(native_->connection, buffer, std::min(sizeof buffer, count - taken.size()), 0);
    if (got <= 0) break;
    taken.append(buffer, static_cast<size_t>(got));
  }
  return taken;
}

void LoopbackServer::Send(const std::string& bytes) {
  // MSG_NOSIGNAL turns a write to a closed peer into an error instead of a SIGPIPE that would end
  // the test process.
  if (send(native_->connection, bytes.data(), bytes.size(), MSG_NOSIGNAL) !=
      static_cast<ssize_t>(bytes.size()))
    throw Error("loopback server: cannot send");
}

void LoopbackServer::Hang() {
  if (native_->connection >= 0) close(native_->connection);
  // The reset lets Accept and the destructor call this again without closing a descriptor twice.
  native_->connection = -1;
}

uint16_t LoopbackServer::UnusedPort() {
  const int fd = BoundSocket(0);
  const uint16_t port = PortOf(fd);
  close(fd);
  return port;
}

}  // namespace kv::test
