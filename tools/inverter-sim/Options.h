#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Faults.h"
#include "LineFormat.h"

namespace invsim {

// What the command line asks for.
struct Options {
  std::optional<std::string> device;  // serial device; a pseudo-terminal when absent
  std::optional<int> baud;            // paces the bytes (and sets the device's speed)
  LineFormat format;                  // character frame for pacing and the device
  std::vector<int> stations{1, 2};
  std::vector<std::pair<int, Fault>> faults;
  std::optional<std::string> control;  // Unix socket for control commands
  std::optional<std::string> link;     // symbolic link to the line's device
  bool read_stdin = true;
  bool verbose = false;
  bool help = false;
};

// Reads argv[1..]; throws std::invalid_argument with a message for the user.
Options ParseOptions(const std::vector<std::string>& args);

// The text of --help.
std::string UsageText();

}  // namespace invsim
