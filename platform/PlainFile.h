// Files written and read with the system's own calls, outside the C run-time's streams and
// their locks: a log line never waits for a thread that reads standard input.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace kv {

// A file opened for appending; each line goes out in one write.
class AppendFile final {
 public:
  AppendFile() = default;
  ~AppendFile() { Close(); }
  AppendFile(const AppendFile&) = delete;
  AppendFile& operator=(const AppendFile&) = delete;

  // Opens `path` (system code page), made when missing; throws kv::Error with the system's
  // reason when it cannot.
  void Open(const std::string& path);
  void Close();
  bool IsOpen() const { return handle_ != kNone; }
  // `text` and the platform's line end (CR LF on Windows, as a text stream writes it); false
  // when the file is not open or the write failed.
  bool WriteLine(const std::string& text);

 private:
  static constexpr intptr_t kNone = -1;
  intptr_t handle_ = kNone;
};

// The bytes of the file behind a C stream, read with the system's call rather than through the
// stream, so that a blocked read holds none of the run-time's locks. Nothing else may read the
// stream meanwhile.
class StreamBytes final {
 public:
  explicit StreamBytes(std::FILE* stream);
  // Up to `size` bytes: their count, 0 at the end of the input, -1 on a failure.
  long Read(char* bytes, size_t size);

 private:
  intptr_t handle_;
};

}  // namespace kv
