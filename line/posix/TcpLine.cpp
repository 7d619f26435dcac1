// Lines over TCP through sockets: a non-blocking connection waited on with poll, requests sent
// without delay, replies read as the serial line reads them.
#include "line/TcpLine.h"

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

#include "base/Error.h"
#include "line/LineReceive.h"
#include "line/TcpAddress.h"

namespace kv {
namespace {

using Clock = std::chrono::steady_clock;

// The most reads a drop of the input takes; a peer sending faster is read by the next drop.
constexpr int kDropReadsMax = 64;
constexpr int kSendWaitMs = 1000;

[[noreturn]] void LineFailure(const std::string& name, const std::string& what, int error) {
  throw Error(name + ": " + what + ": " + ErrnoText(error));
}

// The error a connection in progress on `fd` ended with once it is writable; 0 when connected.
int ConnectOutcome(int fd, int waitMs) {
  pollfd ready{fd, POLLOUT, 0};
  const int woken = poll(&ready, 1, waitMs);
  if (woken < 0) return errno;
  if (woken == 0) return ETIMEDOUT;
  int error = 0;
  socklen_t size = sizeof error;
  if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0) return errno;
  return error;
}

// A connected socket to one of `found`, each tried in turn within `waitMs`; -1 with the last
// error in `error` when none answers.
int ConnectToAny(const addrinfo* found, int waitMs, int& error) {
  for (const addrinfo* each = found; each; each = each->ai_next) {
    const int fd = socket(each->ai_family, each->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC,
                          each->ai_protocol);
    if (fd < 0) {
      error = errno;
      continue;
    }
    error = connect(fd, each->ai_addr, each->ai_addrlen) == 0 ? 0 : errno;
    if (error == EINPROGRESS) error = ConnectOutcome(fd, waitMs);
    if (error == 0) return fd;
    close(fd);
  }
  return -1;
}

int Connect(const std::string& name, const std::string& device, uint32_t waitMs) {
  const TcpAddress address = TcpAddressOf(device);
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  const int lookup =
      getaddrinfo(address.host.c_str(), std::to_string(address.port).c_str(), &hints, &found);
  if (lookup != 0)
    throw Error(name + ": cannot find the host " + address.host + ": " + gai_strerror(lookup));
  int error = 0;
  const int fd = ConnectToAny(found, PollMs(waitMs), error);
  freeaddrinfo(found);
  if (fd < 0 && error == ETIMEDOUT)
    throw Error(name + ": cannot connect: no answer within " + std::to_string(waitMs) + " ms");
  if (fd < 0) LineFailure(name, "cannot connect", error);
  const int on = 1;
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  return fd;
}

}  // namespace

struct TcpLine::Native {
  int fd = -1;
  std::string pending;  // received after a terminator, handed out by the next read
  Clock::time_point written = Clock::now();
  bool closed = false;  // the other end closed the connection
};

TcpLine::TcpLine(const std::string& port, const std::string& device, uint32_t connectTimeoutMs)
    : port_(port), device_(device), native_(new Native) {
  try {
    native_->fd = Connect(Name(), device, connectTimeoutMs);
  } catch (...) {
    delete native_;
    throw;
  }
}

TcpLine::~TcpLine() {
  close(native_->fd);
  delete native_;
}

std::string TcpLine::Name() const {
  return port_ + " (" + device_ + ")";
}

void TcpLine::DropInput() {
  native_->pending.clear();
  char buffer[256];
  for (int read = 0; read < kDropReadsMax; ++read) {
    const ssize_t got = recv(native_->fd, buffer, sizeof buffer, 0);
    if (got == 0) native_->closed = true;
    if (got <= 0) return;
  }
}

void TcpLine::Write(const std::string& frame) {
  if (native_->closed) throw Error(Name() + ": the connection was closed by the other end");
  size_t sent = 0;
  while (sent < frame.size()) {
    const ssize_t done = send(native_->fd, frame.data() + sent, frame.size() - sent, MSG_NOSIGNAL);
    if (done > 0) {
      sent += static_cast<size_t>(done);
      continue;
    }
    if (done < 0 && errno != EAGAIN && errno != EINTR) LineFailure(Name(), "cannot send", errno);
    pollfd ready{native_->fd, POLLOUT, 0};
    if (poll(&ready, 1, kSendWaitMs) == 0)
      throw Error(Name() + ": cannot send: the connection does not drain");
  }
  native_->written = Clock::now();
}

bool TcpLine::ReadUntil(char terminator, uint32_t timeoutMs, std::string& reply) {
  const Clock::time_point deadline = native_->written + std::chrono::milliseconds(timeoutMs);
  return ReceiveThrough(native_->pending, terminator, deadline, reply,
                        [this](int64_t leftMs, std::string& pending) {
                          if (native_->closed)
                            throw Error(Name() + ": the connection was closed by the other end");
                          pollfd ready{native_->fd, POLLIN, 0};
                          const int woken = poll(&ready, 1, PollMs(leftMs));
                          if (woken < 0 && errno != EINTR)
                            LineFailure(Name(), "cannot receive", errno);
                          if (woken <= 0) return;
                          char buffer[256];
                          const ssize_t got = recv(native_->fd, buffer, sizeof buffer, 0);
                          if (got > 0)
                            pending.append(buffer, static_cast<size_t>(got));
                          else if (got == 0)
                            native_->closed = true;
                          else if (errno != EAGAIN && errno != EINTR)
                            LineFailure(Name(), "cannot receive", errno);
                        });
}

}  // namespace kv
