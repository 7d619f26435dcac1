// The plain files of the Windows build: handles, CreateFileA, WriteFile and ReadFile.
#include "platform/PlainFile.h"

#include <io.h>
#include <windows.h>

#include "platform/SystemReason.h"
#include "base/Error.h"

namespace kv {
namespace {

// Handles are kept as intptr_t and turned back into HANDLE for each system call. AppendFile holds
// one from Open to Close, with kNone marking it closed; StreamBytes reads the handle beneath a C
// stream, bypassing the stream's own buffer.
HANDLE AsHandle(intptr_t handle) {
  return reinterpret_cast<HANDLE>(handle);
}

}  // namespace

void AppendFile::Open(const std::string& path) {
  // Closing first means a failed open leaves the object closed, and WriteLine then answers false.
  Close();
  const HANDLE file =
      CreateFileA(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                  OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) throw Error(SystemReason(GetLastError()));
  handle_ = reinterpret_cast<intptr_t>(file);
}

void AppendFile::Close() {
  if (handle_ == kNone) return;
  CloseHandle(AsHandle(handle_));
  handle_ = kNone;
}

bool AppendFile::WriteLine(const std::string& text) {
  if (handle_ == kNone) return false;
  const std::string line = text + "\r\n";
  size_t done = 0;
  while (done < line.size()) {
    DWORD written = 0;
    // A write may take only part of the line, so the loop resumes at the rest; zero bytes count as
    // failure, or it could spin forever.
    if (!WriteFile(AsHandle(handle_), line.data() + done, static_cast<DWORD>(line.size() - done),
                   &written, nullptr) ||
        written == 0)
      return false;
    done += written;
  }
  return true;
}

StreamBytes::StreamBytes(std::FILE* stream) : handle_(_get_osfhandle(_fileno(stream))) {}

long StreamBytes::Read(char* bytes, size_t size) {
  DWORD got = 0;
  if (ReadFile(AsHandle(handle_), bytes, static_cast<DWORD>(size), &got, nullptr))
    return static_cast<long>(got);
  const DWORD error = GetLastError();
  // A pipe whose writer is gone, or a console's end of input, is the end.
  if (error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF) return 0;
  return -1;
}

}  // namespace kv
