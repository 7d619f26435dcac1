// The driver log file: time-stamped lines, opened and closed by the kernel.
#include "hostlibs/kernel/LogFile.h"

#include <cerrno>
#include <cstring>

#include "base/Error.h"
#include "hostlibs/kernel/Clock.h"

namespace kv::kernel {

LogFile::~LogFile() {
  Close();
}

void LogFile::Open(const std::string& path) {
  Close();
  std::lock_guard<std::mutex> hold(lock_);
  path_ = path;
  file_ = std::fopen(path.c_str(), "a");
  if (!file_) throw Error("cannot open the log file " + path + ": " + ErrnoText(errno));
}

void LogFile::Close() {
  std::lock_guard<std::mutex> hold(lock_);
  if (file_) std::fclose(file_);
  file_ = nullptr;
}

void LogFile::Line(const std::string& text) {
  std::lock_guard<std::mutex> hold(lock_);
  if (!file_) return;
  std::fprintf(file_, "%s %s\n", UtcText(NowMs()).c_str(), text.c_str());
  std::fflush(file_);
}

}  // namespace kv::kernel
