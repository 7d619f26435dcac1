// The plain files of the POSIX build: descriptors, open, write and read.
#include "platform/PlainFile.h"

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

#include "base/Error.h"

namespace kv {

// Appends lines and reads raw bytes through descriptors, retrying calls that a signal interrupts
// before any byte moves.
void AppendFile::Open(const std::string& path) {
  // Closing first means a failed open leaves no file held, and WriteLine then answers false.
  Close();
  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) throw Error(ErrnoText(errno));
  handle_ = fd;
}

void AppendFile::Close() {
  if (handle_ == kNone) return;
  ::close(static_cast<int>(handle_));
  handle_ = kNone;
}

bool AppendFile::WriteLine(const std::string& text) {
  if (handle_ == kNone) return false;
  const std::string line = text + '\n';
  size_t done = 0;
  while (done < line.size()) {
    const ssize_t n = ::write(static_cast<int>(handle_), line.data() + done, line.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    // A write may take only part: of 10 bytes with 4 taken, the next pass sends the remaining 6.
    done += static_cast<size_t>(n);
  }
  return true;
}

StreamBytes::StreamBytes(std::FILE* stream) : handle_(::fileno(stream)) {}

// Bypasses the stream's own buffer, so bytes stdio has already read ahead are missed; 0 means end
// of input, negative an error.
long StreamBytes::Read(char* bytes, size_t size) {
  for (;;) {
    const ssize_t n = ::read(static_cast<int>(handle_), bytes, size);
    if (n < 0 && errno == EINTR) continue;
    return static_cast<long>(n);
  }
}

}  // namespace kv
