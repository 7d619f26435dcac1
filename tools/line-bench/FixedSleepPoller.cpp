// The fixed-sleep baseline: requests sent on the raw line, replies taken after each sleep.
#include "FixedSleepPoller.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <thread>

namespace linebench {
namespace {

using Clock = std::chrono::steady_clock;

// After this many sleeps without a whole reply the client gives up on the request.
constexpr int kMostSleeps = 10;

// Reads until nothing is left; this ends without waiting because OpenRaw opened the line with
// O_NONBLOCK.
std::string TakeArrived(int fd) {
  std::string bytes;
  char chunk[256];
  ssize_t got;
  while ((got = read(fd, chunk, sizeof chunk)) > 0) bytes.append(chunk, static_cast<size_t>(got));
  return bytes;
}

}  // namespace

int OpenRaw(const std::string& device) {
  const int fd = open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) throw std::runtime_error(device + ": cannot open: " + std::strerror(errno));
  termios mode{};
  tcgetattr(fd, &mode);
  // Raw mode also stops a received CR from being turned into a newline, and the pollers look for
  // that CR. cfmakeraw clears PARENB, so the parity flag has to be set after it.
  cfmakeraw(&mode);
  cfsetspeed(&mode, B19200);
  mode.c_cflag |= PARENB | CSTOPB | CLOCAL | CREAD;
  tcsetattr(fd, TCSANOW, &mode);
  return fd;
}

PollResult FixedSleepPoll(const std::string& device, const std::vector<std::string>& requests,
                          int rounds, std::chrono::milliseconds sleep) {
  const int fd = OpenRaw(device);
  PollResult result;
  const Clock::time_point start = Clock::now();
  for (int round = 0; round < rounds; ++round) {
    for (const std::string& request : requests) {
      // Late bytes of the previous reply must go, or their CR would make this request's reply look
      // whole.
      tcflush(fd, TCIFLUSH);
      if (write(fd, request.data(), request.size()) != static_cast<ssize_t>(request.size())) {
        close(fd);
        throw std::runtime_error(device + ": cannot send: " + std::strerror(errno));
      }
      std::string reply;
      // The sleep comes before the first look, so a request costs at least one. With a sleep of 50
      // ms, a reply whole after 60 ms is taken at 100 ms, and a silent request is given up after
      // 500 ms.
      for (int sleeps = 0; sleeps < kMostSleeps && reply.find('\r') == std::string::npos;
           ++sleeps) {
        std::this_thread::sleep_for(sleep);
        ++result.sleeps;
        reply += TakeArrived(fd);
      }
      ++result.transactions;
      if (reply.find('\r') != std::string::npos) ++result.complete;
    }
  }
  result.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  close(fd);
  return result;
}

}  // namespace linebench
