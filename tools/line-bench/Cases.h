// What the benchmark polls: the host program's configuration of each case.
#pragma once

#include <string>

namespace linebench {

struct Case {
  std::string title;
  std::string config;  // TOML for inverter-host
  std::string watch;   // the tag whose line marks each scan
};

// N reads of one item: the output frequency of one inverter.
Case OneItemCase();
// Full scans of two inverters with every item and the link-status tags.
Case TwoInvertersCase();

}  // namespace linebench
