// The program's loop: the line, the control peers and the signals.
#include "control/Runner.h"

#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "control/Control.h"
#include "control/ControlSocket.h"
#include "control/Setup.h"
#include "line/Line.h"
#include "line/LineLink.h"
#include "line/SerialEnd.h"
#include "line/TcpEnd.h"
#include "stations/Bus.h"

namespace invsim {
namespace {

// Drives the simulator from one ppoll loop. Run sets up the signals, the bus with its stations,
// the line, and the optional link and control socket, then hands over to Runner. Each turn of Loop
// passes bytes from the line to the bus, answers control lines from standard input and socket
// clients, and last writes the bytes the bus says are due. Bytes not yet sent stay in tx_, which
// affects both what the next wait watches and how long it may last.
constexpr int kDefaultBaud = 19200;
constexpr size_t kMaxControlLine = 4096;

volatile sig_atomic_t g_stop = 0;

void OnSignal(int) {
  g_stop = 1;
}

// Blocks the stop signals except inside ppoll, so none is lost between checks.
sigset_t CatchStopSignals() {
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  sigset_t stop;
  sigemptyset(&stop);
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
    sigaction(signal, &action, nullptr);
    sigaddset(&stop, signal);
  }
  // Writing to a reader that has gone then fails with EPIPE, on which WriteAll gives up, instead
  // of killing the process.
  signal(SIGPIPE, SIG_IGN);
  sigset_t previous;
  sigprocmask(SIG_BLOCK, &stop, &previous);
  // The returned mask is the earlier one with the stop signals let through. ppoll swaps it in for
  // its wait, so a signal that is already pending ends that wait with EINTR and Loop sees g_stop.
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigdelset(&previous, signal);
  return previous;
}

// Writes all of it, or gives up on an error or a reader that takes nothing for a second.
void WriteAll(int fd, const std::string& text, bool socket) {
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = socket ? send(fd, text.data() + done, text.size() - done, MSG_NOSIGNAL)
                             : write(fd, text.data() + done, text.size() - done);
    if (n > 0) {
      done += static_cast<size_t>(n);
    } else if (n < 0 && errno == EAGAIN) {
      // The descriptor is full: wait until it takes more. The whole loop stands still meanwhile,
      // hence the limit.
      pollfd p{fd, POLLOUT, 0};
      if (poll(&p, 1, 1000) <= 0) return;
    } else if (n < 0 && errno != EINTR) {
      return;
    }
  }
}

// One source of control lines and where its answers go.
struct ControlPeer {
  int in_fd;
  int out_fd;
  bool socket;
  std::string pending;
  bool open = true;
};

class Runner {
 public:
  Runner(Bus& bus, LineEnd& line, ControlSocket* listener, bool read_stdin, bool echo)
      : bus_(bus), control_(bus), line_(line), listener_(listener), echo_(echo) {
    if (read_stdin) peers_.push_back(ControlPeer{STDIN_FILENO, STDOUT_FILENO, false, ""});
  }
  ~Runner() {
    for (ControlPeer& peer : peers_) {
      if (peer.socket && peer.open) close(peer.in_fd);
    }
  }

  int Loop(const sigset_t& wait_mask);

 private:
  const timespec* Timeout(timespec& span) const;
  bool ServeLine(const pollfd* fds);
  void WriteLine();
  void ReadPeer(ControlPeer& peer);
  void Answer(ControlPeer& peer, const std::string& line);

  Bus& bus_;
  Control control_;
  LineEnd& line_;
  ControlSocket* listener_;
  bool echo_;
  std::vector<ControlPeer> peers_;
  std::string tx_;
};

// How long ppoll may sleep: until the next byte is due, or without end (nullptr).
const timespec* Runner::Timeout(timespec& span) const {
  const auto due = bus_.NextDue();
  // Unsent bytes are left to the descriptors from Watch, which is told of them, to wake the loop.
  if (!tx_.empty() || !due) return nullptr;
  // A due time already past gives a wait of 0, so ppoll only polls. Otherwise microseconds are
  // split for timespec: 1500000 becomes 1 s and 500000000 ns.
  const long long wait = std::max<long long>(0, (*due - bus_.clock().Now()).count());
  span.tv_sec = static_cast<time_t>(wait / 1000000);
  span.tv_nsec = static_cast<long>(wait % 1000000 * 1000);
  return &span;
}

int Runner::Loop(const sigset_t& wait_mask) {
  while (!g_stop && !control_.quit_requested()) {
    std::vector<pollfd> fds;
    // fds starts empty, so the count Watch answers is also the index of the listener's entry.
    const size_t first_control = line_.Watch(fds, !tx_.empty());
    if (listener_) fds.push_back({listener_->fd(), POLLIN, 0});
    const size_t first_peer = fds.size();
    for (const ControlPeer& peer : peers_) fds.push_back({peer.in_fd, POLLIN, 0});

    timespec span{};
    if (ppoll(fds.data(), fds.size(), Timeout(span), &wait_mask) < 0) {
      if (errno == EINTR) continue;
      throw std::system_error(errno, std::generic_category(), "ppoll");
    }
    if (!ServeLine(fds.data())) return 1;
    if (listener_ && (fds[first_control].revents & POLLIN)) {
      for (int fd; (fd = listener_->Accept()) >= 0;) {
        peers_.push_back(ControlPeer{fd, fd, true, ""});
      }
    }
    // Peers accepted just above have no entry in fds yet and are read from the next turn on.
    // Closed peers are erased only after this loop, since erasing would shift the indices it
    // relies on.
    for (size_t i = first_peer; i < fds.size(); ++i) {
      if (fds[i].revents) ReadPeer(peers_[i - first_peer]);
    }
    std::erase_if(peers_, [](const ControlPeer& peer) { return !peer.open; });
    WriteLine();
  }
  return 0;
}

// Takes what came on the line; with echo it goes straight back, ahead of any reply to it.
// False when the line is gone.
bool Runner::ServeLine(const pollfd* fds) {
  std::string in;
  const LineState state = line_.Serve(fds, in);
  if (state == LineState::kGone) return false;
  // Unsent bytes and the bus's work under way belonged to the former client, so they are dropped
  // before the new client's bytes are received.
  if (state == LineState::kNewPeer) {
    tx_.clear();
    bus_.Drop();
  }
  if (in.empty()) return true;
  if (echo_) tx_ += in;
  bus_.Receive(in);
  return true;
}

void Runner::WriteLine() {
  tx_ += bus_.TakeDue();
  line_.Send(tx_);
}

void Runner::ReadPeer(ControlPeer& peer) {
  char buffer[512];
  const ssize_t n = read(peer.in_fd, buffer, sizeof(buffer));
  if (n < 0 && (errno == EAGAIN || errno == EINTR)) return;
  if (n <= 0) {
    // Input that ends without a newline still counts as a last line.
    if (!peer.pending.empty()) Answer(peer, peer.pending);
    if (peer.socket) close(peer.in_fd);
    peer.open = false;  // standard input at its end: keep running without it
    return;
  }
  peer.pending.append(buffer, static_cast<size_t>(n));
  for (size_t end; (end = peer.pending.find('\n')) != std::string::npos;) {
    const std::string line = peer.pending.substr(0, end);
    peer.pending.erase(0, end + 1);
    Answer(peer, line);
  }
  if (peer.pending.size() > kMaxControlLine) {
    peer.pending.clear();
    WriteAll(peer.out_fd, "err line too long\n", peer.socket);
  }
}

void Runner::Answer(ControlPeer& peer, const std::string& line) {
  std::string text;
  for (const std::string& answer : control_.Execute(line)) text += answer + '\n';
  WriteAll(peer.out_fd, text, peer.socket);
}

// TCP wins over a device, and a pseudo-terminal is the fallback. A real device must be given some
// speed, so kDefaultBaud applies to it alone; pacing.baud stays empty and Run leaves the bus
// unpaced.
std::unique_ptr<LineEnd> OpenLine(const Options& options, const Pacing& pacing) {
  if (options.tcp) return std::make_unique<TcpEnd>(*options.tcp);
  if (!options.device) return std::make_unique<SerialEnd>(Line::OpenPty());
  return std::make_unique<SerialEnd>(
      Line::OpenDevice(*options.device, pacing.baud.value_or(kDefaultBaud), pacing.format));
}

}  // namespace

int Run(const Options& options) {
  const sigset_t wait_mask = CatchStopSignals();
  SteadyClock clock;
  const Pacing pacing = LinePacing(options);
  const Micros byte_time = pacing.baud ? ByteTime(*pacing.baud, pacing.format) : Micros{0};
  Bus bus(clock, byte_time);
  bus.SetCheckTimes(CheckTimes(options));
  bus.SetReceiveTimeout(std::chrono::milliseconds(options.receive_timeout_ms));
  AddStations(bus, options);
  if (options.verbose) bus.SetLog([](const std::string& text) { std::cerr << text << '\n'; });

  const std::unique_ptr<LineEnd> line = OpenLine(options, pacing);
  // Declared after the line, so it is destroyed first: the link goes before the device it names is
  // closed.
  std::unique_ptr<LineLink> link;
  if (options.link) link = std::make_unique<LineLink>(*options.link, line->Name());
  std::unique_ptr<ControlSocket> listener;
  if (options.control) listener = std::make_unique<ControlSocket>(*options.control);

  // Printed once the link and control socket exist, and flushed, so a script waiting for this line
  // can go on to use them.
  std::cout << line->Name() << std::endl;
  return Runner(bus, *line, listener.get(), options.read_stdin, options.echo).Loop(wait_mask);
}

}  // namespace invsim
