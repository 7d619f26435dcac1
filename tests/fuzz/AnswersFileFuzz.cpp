// The wizard's answers file, read as the terminal wizard reads it: every answer a bounded line
// without NUL or line break, and the reading ends.
//
// Input: the bytes of an answers file.
#include <unistd.h>

#include <cstdio>
#include <optional>
#include <stdexcept>
#include <string>

#include "FuzzCheck.h"
#include "Prompter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The questions go nowhere.
  static std::FILE* const quiet = std::freopen("/dev/null", "w", stdout);
  KV_FUZZ_CHECK(quiet != nullptr);
  const std::string path = "/tmp/kv-fuzz-answers-" + std::to_string(::getpid());
  std::FILE* file = std::fopen(path.c_str(), "wb");
  KV_FUZZ_CHECK(file != nullptr);
  std::fwrite(data, 1, size, file);
  std::fclose(file);
  {
    kv::wizard::Prompter prompter(path.c_str());
    // Each answer takes at least one byte of the file.
    for (size_t asked = 0; asked <= size + 1; ++asked) {
      std::optional<std::string> answer;
      try {
        answer = prompter.Ask("Question", "current");
      } catch (const std::runtime_error& e) {
        KV_FUZZ_CHECK(std::string(e.what()).rfind(path + ": line ", 0) == 0);
        break;
      }
      if (!answer) break;
      KV_FUZZ_CHECK(answer->size() <= 4096);
      KV_FUZZ_CHECK(answer->find('\0') == std::string::npos);
      KV_FUZZ_CHECK(answer->find('\n') == std::string::npos);
      KV_FUZZ_CHECK(asked <= size);
    }
  }
  std::remove(path.c_str());
  return 0;
}
