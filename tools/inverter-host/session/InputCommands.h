// The commands a person (or a script) types while channels run.
#pragma once

#include <string>
#include <vector>

namespace kvhost {

enum class InputKind { Nothing, Write, Wait, WaitScans, Show, Devices, Quit, Help };

struct InputCommand {
  InputKind kind = InputKind::Nothing;
  std::string tag;
  std::string value;   // Write: in the unit shown (Hz for a set frequency)
  double seconds = 0;  // Wait
  int scans = 0;       // WaitScans
};

// Throws UsageError with the reason for a line it cannot read.
InputCommand ParseInput(const std::string& line);
const char* InputHelp();

}  // namespace kvhost
