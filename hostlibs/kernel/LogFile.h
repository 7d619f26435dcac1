// The driver log: the object handed to the driver, and the file the kernel writes.
#pragma once

#include <mutex>
#include <string>

#include "host/Channel.h"
#include "hostlibs/kernel/RefCounted.h"
#include "platform/PlainFile.h"

namespace kv::kernel {

class LogFile final : public RefCounted<ILogFile, &kILogFileId> {
 public:
  ~LogFile() override;

  void KV_CALL Reserved3() override {}
  void KV_CALL Reserved4() override {}
  void KV_CALL Reserved5() override {}

  // Appends to `path`; throws kv::Error naming the file and the reason when it cannot.
  void Open(const std::string& path);
  void Close();
  // One line, stamped with the time; nothing when no file is open.
  void Line(const std::string& text);
  // Good transactions are logged only at the verbose level.
  void SetVerbose(bool verbose) { verbose_ = verbose; }
  bool Verbose() const { return verbose_; }
  const std::string& Path() const { return path_; }

 private:
  std::mutex lock_;
  // Written with the system's calls: a line never waits for a C stream another thread holds.
  AppendFile file_;
  std::string path_;
  bool verbose_ = false;
};

}  // namespace kv::kernel
