// The driver log file: time-stamped lines, opened and closed by the kernel.
#include "hostlibs/kernel/LogFile.h"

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
  try {
    file_.Open(path);
  } catch (const Error& failure) {
    throw Error("cannot open the log file " + path + ": " + failure.what());
  }
}

void LogFile::Close() {
  std::lock_guard<std::mutex> hold(lock_);
  file_.Close();
}

void LogFile::Line(const std::string& text) {
  std::lock_guard<std::mutex> hold(lock_);
  if (!file_.IsOpen()) return;
  file_.WriteLine(UtcText(NowMs()) + ' ' + text);
}

}  // namespace kv::kernel
