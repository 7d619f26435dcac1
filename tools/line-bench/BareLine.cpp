// The bare line: a steady transaction's system calls, timed by the thread's own clocks.
#include "BareLine.h"

#include <poll.h>
#include <sys/resource.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <map>
#include <stdexcept>
#include <thread>

#include "FixedSleepPoller.h"

namespace linebench {
namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kReplyTimeout = std::chrono::milliseconds(500);

// The sum covers the body alone, not the leading \x05, and only its low byte is sent. Station 1
// with code "6F" gives the body "016F5": 48 + 49 + 54 + 70 + 53 = 274 = 0x112, so "12" follows and
// the frame is 9 bytes long with its CR.
std::string Frame(int station, const char* code) {
  char body[8];
  std::snprintf(body, sizeof body, "%02X%s5", station, code);
  unsigned sum = 0;
  for (const char* c = body; *c; ++c) sum += static_cast<unsigned char>(*c);
  char frame[16];
  std::snprintf(frame, sizeof frame, "\x05%s%02X\r", body, sum & 0xFF);
  return frame;
}

double ThreadCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// A voluntary switch is counted when the thread blocks, so a sleep or a poll that has to wait adds
// to it. RUSAGE_THREAD leaves the process's other threads out.
long ThreadWakeUps() {
  rusage usage{};
  getrusage(RUSAGE_THREAD, &usage);
  return usage.ru_nvcsw;
}

// Appends what has come to `reply` with one read that does not wait, as the line takes it.
void Take(int fd, std::string& reply) {
  char chunk[256];
  const ssize_t got = read(fd, chunk, sizeof chunk);
  if (got > 0) reply.append(chunk, static_cast<size_t>(got));
}

class Poller {
 public:
  explicit Poller(const std::string& device) : device_(device), fd_(OpenRaw(device)) {}
  ~Poller() { close(fd_); }
  Poller(const Poller&) = delete;
  Poller& operator=(const Poller&) = delete;

  // One transaction; true when the reply was whole at its learned end.
  bool Transact(const std::string& request) {
    // One read tells whether anything is left from before; the flush, a further system call, is
    // made only when that read finds something.
    char stale[256];
    if (read(fd_, stale, sizeof stale) > 0) tcflush(fd_, TCIFLUSH);
    if (write(fd_, request.data(), request.size()) != static_cast<ssize_t>(request.size()))
      throw std::runtime_error(device_ + ": cannot send: " + std::strerror(errno));
    const Clock::time_point written = Clock::now();
    std::string reply;
    const auto learned = ends_.find(request);
    if (learned != ends_.end()) {
      // The wake-up is a point in time counted from the write, so the lookup in between does not
      // lengthen the wait.
      std::this_thread::sleep_until(written + learned->second);
      Take(fd_, reply);
      if (reply.find('\r') != std::string::npos) return true;
    }
    while (reply.find('\r') == std::string::npos && Clock::now() < written + kReplyTimeout) {
      pollfd ready{fd_, POLLIN, 0};
      if (poll(&ready, 1, static_cast<int>(kReplyTimeout.count())) <= 0) break;
      Take(fd_, reply);
    }
    // Set by a request's first whole reply and again when a reply missed its learned end. A reply
    // whole in time leaves the entry alone, and so does one that never completes.
    if (reply.find('\r') != std::string::npos) ends_[request] = Clock::now() - written;
    return false;
  }

 private:
  std::string device_;
  int fd_;
  std::map<std::string, Clock::duration> ends_;
};

}  // namespace

std::vector<std::string> ExampleScanRequests() {
  std::vector<std::string> requests;
  for (int station : {1, 2})
    for (const char* code : {"7B", "6F", "70", "71", "74", "7A"})
      requests.push_back(Frame(station, code));
  return requests;
}

BareLineResult BareLinePoll(const std::string& device, const std::vector<std::string>& requests,
                            std::chrono::seconds window) {
  Poller poller(device);
  // Every request is new to the poller here and would count as not whole, so this round runs
  // before the clocks are read.
  for (const std::string& request : requests) poller.Transact(request);
  BareLineResult result;
  const double cpu = ThreadCpuSeconds();
  const long wakeUps = ThreadWakeUps();
  const Clock::time_point start = Clock::now();
  // Checked between rounds only: with 12 requests the count is a multiple of 12, and the run may
  // pass `window` by up to a round.
  while (Clock::now() - start < window) {
    for (const std::string& request : requests) {
      result.whole += poller.Transact(request) ? 1 : 0;
      ++result.transactions;
    }
  }
  result.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  result.cpuSeconds = ThreadCpuSeconds() - cpu;
  result.wakeUps = ThreadWakeUps() - wakeUps;
  return result;
}

}  // namespace linebench
