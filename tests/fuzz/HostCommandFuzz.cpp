// The host program's command parser and the write values it hands the kernel.
//
// Input: lines of commands, as typed at the running host program.
#include <cmath>
#include <string>

#include "FuzzCheck.h"
#include "session/InputCommands.h"
#include "tools/common/TerminalText.h"
#include "values/Failure.h"
#include "values/NumberText.h"
#include "values/TagFormat.h"

namespace {

void Check(const std::string& line) {
  kvhost::InputCommand command;
  try {
    command = kvhost::ParseInput(line);
  } catch (const kvhost::UsageError&) {
    return;
  }
  if (command.kind == kvhost::InputKind::Wait)
    KV_FUZZ_CHECK(std::isfinite(command.seconds) && command.seconds >= 0 &&
                  command.seconds <= 3600);
  if (command.kind == kvhost::InputKind::WaitScans)
    KV_FUZZ_CHECK(command.scans >= 1 && command.scans <= 100000);
  if (command.kind != kvhost::InputKind::Write) return;
  for (const char* address : {"FRE_SET1:0", "MODE0", "POWER1:0", "VOL_OUTPUT0"}) {
    try {
      const std::string raw = kvhost::RawValue(address, command.value);
      if (raw.empty()) continue;
      // A raw value is a whole number in the kernel's 32-bit range.
      const long long value = std::stoll(raw);
      KV_FUZZ_CHECK(value >= INT32_MIN && value <= INT32_MAX);
    } catch (const kvhost::UsageError&) {
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    Check(line);
    // What is shown of a line holds no control byte but the ones kept for layout.
    for (const char c : kvtools::TerminalText(line))
      KV_FUZZ_CHECK(static_cast<unsigned char>(c) >= 0x20 && c != 0x7F);
    start = end + 1;
  }
  return 0;
}
