// Runs a fuzz target over saved inputs, as an ordinary test: every file of the folders (or the
// files) named on the command line, in name order. Files whose name starts with '.' are skipped.
// A target that aborts or crashes fails the test; the input it was given is named first.
#include <unistd.h>
#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

namespace fs = std::filesystem;

// Kept as a plain buffer, so that the signal handler can write it.
char currentInput[4096];

void NameCurrentInput(int signal) {
  const char head[] = "fuzz replay: failed on input ";
  [[maybe_unused]] ssize_t written = write(STDERR_FILENO, head, sizeof head - 1);
  written = write(STDERR_FILENO, currentInput, strnlen(currentInput, sizeof currentInput));
  written = write(STDERR_FILENO, "\n", 1);
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

bool Skipped(const fs::path& file) {
  const std::string name = file.filename().string();
  return name.empty() || name.front() == '.';
}

// The files an argument names; false when it names nothing that exists.
bool CollectInputs(const fs::path& argument, std::vector<fs::path>& inputs) {
  std::error_code error;
  if (fs::is_regular_file(argument, error)) {
    inputs.push_back(argument);
    return true;
  }
  if (!fs::is_directory(argument, error)) return false;
  std::vector<fs::path> found;
  for (const fs::directory_entry& entry : fs::directory_iterator(argument, error))
    if (entry.is_regular_file() && !Skipped(entry.path())) found.push_back(entry.path());
  std::sort(found.begin(), found.end());
  inputs.insert(inputs.end(), found.begin(), found.end());
  return true;
}

bool ReadFile(const fs::path& file, std::vector<uint8_t>& bytes) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s FOLDER|FILE...\n", argv[0]);
    return 2;
  }
  std::vector<fs::path> inputs;
  for (int i = 1; i < argc; ++i) {
    if (!CollectInputs(argv[i], inputs)) {
      std::fprintf(stderr, "%s: %s: no such file or folder\n", argv[0], argv[i]);
      return 2;
    }
  }
  if (inputs.empty()) {
    std::fprintf(stderr, "%s: no inputs to replay\n", argv[0]);
    return 2;
  }
  for (int signal : {SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL})
    std::signal(signal, NameCurrentInput);
  std::vector<uint8_t> bytes;
  for (const fs::path& input : inputs) {
    std::snprintf(currentInput, sizeof currentInput, "%s", input.c_str());
    if (!ReadFile(input, bytes)) {
      std::fprintf(stderr, "%s: %s: cannot read\n", argv[0], input.c_str());
      return 1;
    }
    // A copy of exactly the input's size, so that a read past its end is seen by the sanitizers.
    std::vector<uint8_t> exact(bytes);
    LLVMFuzzerTestOneInput(exact.data(), exact.size());
  }
  std::printf("replayed %zu inputs\n", inputs.size());
  return 0;
}
