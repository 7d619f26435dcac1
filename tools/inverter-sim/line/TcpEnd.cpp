// The line served on TCP, one client at a time.
#include "line/TcpEnd.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <iostream>
#include <stdexcept>
#include <system_error>

#include "common/Numbers.h"

namespace invsim {
namespace {

// Listens on an IPv4 address and carries bytes for one client at a time. Watch puts the listener
// first and the client, if there is one, second, and Serve relies on that order. Serve reads the
// present client before it takes waiting connections, so a newcomer can displace it in the same
// call. Drop closes the client and sets client_ to -1, which stands for nobody connected.
std::string PeerName(const sockaddr_in& peer) {
  char text[INET_ADDRSTRLEN] = {};
  inet_ntop(AF_INET, &peer.sin_addr, text, sizeof(text));
  return std::string(text) + ":" + std::to_string(ntohs(peer.sin_port));
}

}  // namespace

TcpAddress ParseTcpAddress(std::string_view text) {
  const size_t colon = text.rfind(':');
  const auto port = colon == std::string_view::npos
                        ? std::nullopt
                        : ParseInteger(text.substr(colon + 1), 0, 65535);
  // Without a colon both host and port stay empty, so a bare "4001" ends in the exception below.
  std::string host(text.substr(0, colon == std::string_view::npos ? 0 : colon));
  if (host == "localhost") host = "127.0.0.1";
  in_addr probe{};
  if (!port || inet_pton(AF_INET, host.c_str(), &probe) != 1) {
    throw std::invalid_argument("bad --tcp address '" + std::string(text) +
                                "' (IPV4:PORT, e.g. 127.0.0.1:4001; port 0 picks a free one)");
  }
  return TcpAddress{host, static_cast<uint16_t>(*port)};
}

TcpEnd::TcpEnd(const TcpAddress& address) : host_(address.host) {
  sockaddr_in where{};
  where.sin_family = AF_INET;
  where.sin_port = htons(address.port);
  inet_pton(AF_INET, address.host.c_str(), &where.sin_addr);
  const std::string what = "--tcp " + address.host + ":" + std::to_string(address.port);
  listener_ = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (listener_ < 0) throw std::system_error(errno, std::generic_category(), what);
  const int on = 1;
  setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
  socklen_t size = sizeof(where);
  // getsockname overwrites `where` with the bound address, so a requested port 0 has become the
  // picked port by the time port_ is read from it.
  if (bind(listener_, reinterpret_cast<const sockaddr*>(&where), sizeof(where)) < 0 ||
      listen(listener_, 4) < 0 ||
      getsockname(listener_, reinterpret_cast<sockaddr*>(&where), &size) < 0) {
    // errno is saved first because close may change it. The listener is closed here because the
    // destructor does not run for an object whose constructor throws.
    const int error = errno;
    close(listener_);
    throw std::system_error(error, std::generic_category(), what);
  }
  port_ = ntohs(where.sin_port);
}

TcpEnd::~TcpEnd() {
  if (client_ >= 0) close(client_);
  close(listener_);
}

std::string TcpEnd::Name() const {
  return "tcp://" + host_ + ":" + std::to_string(port_);
}

size_t TcpEnd::Watch(std::vector<pollfd>& fds, bool sending) const {
  fds.push_back({listener_, POLLIN, 0});
  if (client_ < 0) return 1;
  fds.push_back({client_, static_cast<short>(POLLIN | (sending ? POLLOUT : 0)), 0});
  return 2;
}

LineState TcpEnd::Serve(const pollfd* fds, std::string& in) {
  // Marks where this call's bytes begin. If `in` held 3 bytes and the old client adds 5 just as a
  // new one connects, it is cut back to 3.
  const size_t before = in.size();
  // fds[1] exists only if a client was connected at Watch, so client_ is tested before it is read.
  if (client_ >= 0 && (fds[1].revents & (POLLIN | POLLERR | POLLHUP))) {
    char buffer[256];
    const ssize_t n = recv(client_, buffer, sizeof(buffer), 0);
    if (n > 0) {
      in.append(buffer, static_cast<size_t>(n));
    } else if (n == 0) {
      Drop("closed the connection");
    } else if (errno != EAGAIN && errno != EINTR) {
      Drop("connection failed");
    }
  }
  bool accepted = false;
  // The listener does not block, so the loop ends once no connection waits; of several waiting,
  // the last accepted keeps the line.
  if (fds[0].revents & POLLIN) {
    while (Accept()) accepted = true;
  }
  if (!accepted) return LineState::kOpen;
  in.resize(before);  // what the client before sent last goes with it
  return LineState::kNewPeer;
}

void TcpEnd::Send(std::string& out) {
  while (client_ >= 0 && !out.empty()) {
    // Without MSG_NOSIGNAL, writing to a connection the client has closed would raise SIGPIPE,
    // which ends the process by default.
    const ssize_t n = send(client_, out.data(), out.size(), MSG_NOSIGNAL);
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) return;  // poll for room
    if (n <= 0) {
      Drop("connection failed");
      break;
    }
    out.erase(0, static_cast<size_t>(n));
  }
  // Bytes left over would otherwise go to the next client, as answers to requests it never made.
  if (client_ < 0) out.clear();  // nobody on the line
}

void TcpEnd::Drop(const char* why) {
  std::cerr << "inverter-sim: tcp client " << why << "\n";
  close(client_);
  client_ = -1;
}

// Takes a waiting connection, in place of the client before; false when none waits.
bool TcpEnd::Accept() {
  sockaddr_in peer{};
  socklen_t size = sizeof(peer);
  const int fd =
      accept4(listener_, reinterpret_cast<sockaddr*>(&peer), &size, SOCK_NONBLOCK | SOCK_CLOEXEC);
  if (fd < 0) return false;
  const int on = 1;
  // Replies are short, so they are sent at once and not held back to be joined with later ones.
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on));
  if (client_ >= 0) Drop("replaced by a new connection");
  client_ = fd;
  std::cerr << "inverter-sim: tcp client " << PeerName(peer) << " connected\n";
  return true;
}

}  // namespace invsim
