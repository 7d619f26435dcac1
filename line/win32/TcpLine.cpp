// Lines over TCP through Winsock: a non-blocking connection waited on with select, requests
// sent without delay, replies read as the serial line reads them.
#include "line/TcpLine.h"

#include <winsock2.h>
#include <ws2tcpip.h>

#include <chrono>

#include "base/Error.h"
#include "line/LineReceive.h"
#include "line/TcpAddress.h"
#include "platform/SystemReason.h"

namespace kv {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kDropReadsMax = 64;
constexpr int kSendWaitMs = 1000;

[[noreturn]] void LineFailure(const std::string& name, const std::string& what, int error) {
  throw Error(name + ": " + what + ": " + SystemReason(static_cast<DWORD>(error)));
}

// Winsock, started once for the process and left running until it ends.
void StartWinsock() {
  static const int started = [] {
    WSADATA data{};
    return WSAStartup(MAKEWORD(2, 2), &data);
  }();
  if (started != 0)
    throw Error("cannot start Winsock: " + SystemReason(static_cast<DWORD>(started)));
}

timeval WaitOf(int64_t ms) {
  timeval wait{};
  wait.tv_sec = static_cast<long>(ms / 1000);
  wait.tv_usec = static_cast<long>(ms % 1000 * 1000);
  return wait;
}

// Waits up to `ms` for `s` to be readable (or writable); > 0 when it is, 0 at the time-out.
int WaitFor(SOCKET s, bool writable, int64_t ms) {
  fd_set ready;
  FD_ZERO(&ready);
  FD_SET(s, &ready);
  fd_set failed;
  FD_ZERO(&failed);
  FD_SET(s, &failed);
  timeval wait = WaitOf(ms);
  return select(0, writable ? nullptr : &ready, writable ? &ready : nullptr,
                writable ? &failed : nullptr, &wait);
}

// The error a connection in progress on `s` ended with; 0 when connected.
int ConnectOutcome(SOCKET s, int waitMs) {
  const int woken = WaitFor(s, true, waitMs);
  if (woken == SOCKET_ERROR) return WSAGetLastError();
  if (woken == 0) return WSAETIMEDOUT;
  int error = 0;
  int size = sizeof error;
  if (getsockopt(s, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &size) != 0)
    return WSAGetLastError();
  return error;
}

SOCKET ConnectToAny(const addrinfo* found, int waitMs, int& error) {
  for (const addrinfo* each = found; each; each = each->ai_next) {
    const SOCKET s = socket(each->ai_family, each->ai_socktype, each->ai_protocol);
    if (s == INVALID_SOCKET) {
      error = WSAGetLastError();
      continue;
    }
    u_long nonBlocking = 1;
    ioctlsocket(s, FIONBIO, &nonBlocking);
    error =
        connect(s, each->ai_addr, static_cast<int>(each->ai_addrlen)) == 0 ? 0 : WSAGetLastError();
    if (error == WSAEWOULDBLOCK) error = ConnectOutcome(s, waitMs);
    if (error == 0) return s;
    closesocket(s);
  }
  return INVALID_SOCKET;
}

SOCKET Connect(const std::string& name, const std::string& device, uint32_t waitMs) {
  const TcpAddress address = TcpAddressOf(device);
  StartWinsock();
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_protocol = IPPROTO_TCP;
  addrinfo* found = nullptr;
  const int lookup =
      getaddrinfo(address.host.c_str(), std::to_string(address.port).c_str(), &hints, &found);
  if (lookup != 0)
    throw Error(name + ": cannot find the host " + address.host + ": " +
                SystemReason(static_cast<DWORD>(lookup)));
  int error = 0;
  const SOCKET s = ConnectToAny(found, static_cast<int>(waitMs), error);
  freeaddrinfo(found);
  if (s == INVALID_SOCKET && error == WSAETIMEDOUT)
    throw Error(name + ": cannot connect: no answer within " + std::to_string(waitMs) + " ms");
  if (s == INVALID_SOCKET) LineFailure(name, "cannot connect", error);
  const BOOL on = TRUE;
  setsockopt(s, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&on), sizeof on);
  return s;
}

}  // namespace

struct TcpLine::Native {
  SOCKET s = INVALID_SOCKET;
  std::string pending;  // received after a terminator, handed out by the next read
  Clock::time_point written = Clock::now();
  bool closed = false;  // the other end closed the connection
};

TcpLine::TcpLine(const std::string& port, const std::string& device, uint32_t connectTimeoutMs)
    : port_(port), device_(device), native_(new Native) {
  try {
    native_->s = Connect(Name(), device, connectTimeoutMs);
  } catch (...) {
    delete native_;
    throw;
  }
}

TcpLine::~TcpLine() {
  closesocket(native_->s);
  delete native_;
}

std::string TcpLine::Name() const {
  return port_ + " (" + device_ + ")";
}

void TcpLine::DropInput() {
  native_->pending.clear();
  char buffer[256];
  for (int read = 0; read < kDropReadsMax; ++read) {
    const int got = recv(native_->s, buffer, sizeof buffer, 0);
    if (got == 0) native_->closed = true;
    if (got <= 0) return;
  }
}

void TcpLine::Write(const std::string& frame) {
  if (native_->closed) throw Error(Name() + ": the connection was closed by the other end");
  size_t sent = 0;
  while (sent < frame.size()) {
    const int done =
        send(native_->s, frame.data() + sent, static_cast<int>(frame.size() - sent), 0);
    if (done > 0) {
      sent += static_cast<size_t>(done);
      continue;
    }
    const int error = WSAGetLastError();
    if (error != WSAEWOULDBLOCK) LineFailure(Name(), "cannot send", error);
    if (WaitFor(native_->s, true, kSendWaitMs) == 0)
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
                          const int woken = WaitFor(native_->s, false, leftMs);
                          if (woken == SOCKET_ERROR)
                            LineFailure(Name(), "cannot receive", WSAGetLastError());
                          if (woken == 0) return;
                          char buffer[256];
                          const int got = recv(native_->s, buffer, sizeof buffer, 0);
                          if (got > 0)
                            pending.append(buffer, static_cast<size_t>(got));
                          else if (got == 0)
                            native_->closed = true;
                          else if (WSAGetLastError() != WSAEWOULDBLOCK)
                            LineFailure(Name(), "cannot receive", WSAGetLastError());
                        });
}

}  // namespace kv
