// The Modbus TCP server: one thread accepts, one thread per connection answers.
#include "serve/modbus/ModbusService.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <modbus.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>

#include "serve/modbus/ModbusRequest.h"
#include "values/Failure.h"

namespace kvhost {
namespace {

// Accepts Modbus TCP connections on one thread and serves each on a thread of its own. Accept adds
// a Connection to connections_ and starts Serve, which passes queries to a ModbusRequests until
// the connection ends and then sets done; Reap joins that thread and closes its socket. mutex_
// guards the list, and a pipe wakes the acceptor when Stop is called. Errors while starting are
// thrown as Failure, later ones are logged as warnings.
std::string Reason() {
  return std::strerror(errno);
}

int Listen(const Endpoint& endpoint) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(endpoint.port);
  if (inet_pton(AF_INET, endpoint.host.c_str(), &address.sin_addr) != 1)
    throw Failure("modbus " + endpoint.Text(), "not an IPv4 address to listen on");
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) throw Failure("modbus " + endpoint.Text(), "cannot make a socket: " + Reason());
  const int on = 1;
  // Lets the server bind again soon after a restart, while old connections still linger in the
  // system.
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(fd, 64) != 0) {
    // Taken before close, which may change errno.
    const std::string why = Reason();
    close(fd);
    throw Failure("modbus " + endpoint.Text(), "cannot listen: " + why);
  }
  return fd;
}

// Modbus clients must not take the processor from the channels' polling: the threads that
// serve them run at a lower priority (a higher nice value) than the runners.
void Yielding() {
  constexpr int kNice = 10;
  // On Linux this call with a thread id changes that thread alone, so the polling threads keep
  // their priority. A failure is ignored and leaves the priority as it was.
  setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), kNice);
}

std::string Peer(const sockaddr_in& address) {
  char text[INET_ADDRSTRLEN] = {};
  inet_ntop(AF_INET, &address.sin_addr, text, sizeof text);
  return std::string(text) + ":" + std::to_string(ntohs(address.sin_port));
}

}  // namespace

ModbusService::ModbusService(Gateway& gateway, const ServeSettings& settings)
    : gateway_(gateway),
      listen_(settings.modbusListen),
      maxClients_(settings.modbusClients),
      idleSeconds_(settings.modbusIdleSeconds),
      writes_(settings.writes) {}

ModbusService::~ModbusService() {
  Stop();
}

void ModbusService::Start() {
  listener_ = Listen(listen_);
  if (pipe2(wake_, O_CLOEXEC) != 0) {
    close(listener_);
    listener_ = -1;
    throw Failure(Name(), "cannot make a pipe: " + Reason());
  }
  acceptor_ = std::thread([this] { Accept(); });
}

// The acceptor is joined first, so no connection can be added afterwards. Shutting the sockets
// down then makes blocked receives return, which lets Reap(true) join the serving threads; the
// listening socket and the pipe are closed last, when no thread polls them.
void ModbusService::Stop() {
  if (acceptor_.joinable()) {
    const char byte = 0;
    if (write(wake_[1], &byte, 1) < 0) {
      // The acceptor also ends when the pipe's other end is closed below.
    }
    acceptor_.join();
  }
  {
    std::lock_guard lock(mutex_);
    for (const auto& connection : connections_) shutdown(connection->socket, SHUT_RDWR);
  }
  Reap(true);
  const auto closed = [](int& fd) {
    if (fd >= 0) close(fd);
    fd = -1;
  };
  closed(listener_);
  closed(wake_[0]);
  closed(wake_[1]);
}

// Entries are moved out under the lock but joined outside it, so a slow thread does not block
// others that need the list. The socket is closed only after the join, so its number cannot be
// reused while Serve still works with it.
void ModbusService::Reap(bool all) {
  std::list<std::unique_ptr<Connection>> ended;
  {
    std::lock_guard lock(mutex_);
    for (auto it = connections_.begin(); it != connections_.end();) {
      if (all || (*it)->done) {
        ended.push_back(std::move(*it));
        it = connections_.erase(it);
      } else {
        ++it;
      }
    }
  }
  for (const auto& connection : ended) {
    connection->thread.join();
    close(connection->socket);
  }
}

void ModbusService::Accept() {
  Yielding();
  pollfd waits[2] = {{listener_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
  while (true) {
    // The timeout of one second lets ended connections be reaped even when no new client arrives.
    if (poll(waits, 2, 1000) < 0 && errno != EINTR) break;
    if (waits[1].revents) break;
    // Runs before the limit is tested, so that ended connections do not count against a new
    // client.
    Reap(false);
    if (!(waits[0].revents & POLLIN)) continue;
    sockaddr_in address{};
    socklen_t length = sizeof address;
    const int fd = accept4(listener_, reinterpret_cast<sockaddr*>(&address), &length, SOCK_CLOEXEC);
    if (fd < 0) continue;
    std::lock_guard lock(mutex_);
    if (static_cast<int>(connections_.size()) >= maxClients_) {
      close(fd);
      // Warns once while the server stays full; the next accepted connection arms the warning
      // again.
      if (!limitSaid_)
        gateway_.Warn(Name() + ": connection from " + Peer(address) + " refused: " +
                      std::to_string(maxClients_) + " clients already (--modbus-clients)");
      limitSaid_ = true;
      continue;
    }
    limitSaid_ = false;
    const int on = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    auto connection = std::make_unique<Connection>();
    connection->socket = fd;
    connection->peer = Peer(address);
    Connection& served = *connection;
    // The list owns the Connection through a pointer, so the reference given to the thread stays
    // valid when the entry is moved, until Reap has joined that thread.
    connections_.push_back(std::move(connection));
    served.thread = std::thread([this, &served] { Serve(served); });
  }
}

void ModbusService::Serve(Connection& connection) {
  Yielding();
  // The address is never connected to; the context gets the accepted socket just below.
  modbus_t* context = modbus_new_tcp("127.0.0.1", listen_.port);
  if (context) try {
      modbus_set_socket(context, connection.socket);
      // Bounds the wait for the next request, so an idle client does not keep its place; 0 seconds
      // would wait without end.
      modbus_set_indication_timeout(context, static_cast<uint32_t>(idleSeconds_), 0);
      ModbusRequests requests(gateway_, writes_, Name() + " " + connection.peer, context);
      uint8_t query[MODBUS_TCP_MAX_ADU_LENGTH];
      while (true) {
        const int length = modbus_receive(context, query);
        if (length < 0) break;  // closed, idle too long, or a frame it cannot read
        if (length > 0 && !requests.Answer(query, length)) break;
      }
      // modbus_free leaves the socket open for Reap to close. requests is still alive here, but
      // its destructor frees only its own mapping and does not touch the context.
      modbus_free(context);
    } catch (const std::exception& e) {
      modbus_free(context);
      gateway_.Warn(Name() + " " + connection.peer + ": " + e.what());
    }
  // Set last, also when no context could be made, since Reap(false) takes it as leave to join this
  // thread.
  connection.done = true;
}

}  // namespace kvhost
