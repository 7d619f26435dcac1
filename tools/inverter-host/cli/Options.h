// The options a subcommand takes, as one constant table each: parsing, usage text, man page
// and completion are all written from these rows.
#pragma once

#include <cstddef>

namespace kvhost {

struct Option {
  const char* name;      // "--driver"
  const char* argument;  // "PATH"; nullptr for a flag
  const char* help;      // one or more lines, '\n' between them
  bool repeated;         // may be given more than once
};

// A table of options, written as `OptionTable(kRunOptions)`.
struct OptionTable {
  const Option* first = nullptr;
  size_t count = 0;

  constexpr OptionTable() = default;
  template <size_t N>
  constexpr explicit OptionTable(const Option (&rows)[N]) : first(rows), count(N) {}
  const Option* begin() const { return first; }
  const Option* end() const { return first + count; }
};

// Options every subcommand takes: the driver, the host libraries, the line.
extern const OptionTable kSharedOptions;
// Options of the commands that poll channels: the ports' devices and the driver's log.
extern const OptionTable kPollingOptions;

}  // namespace kvhost
