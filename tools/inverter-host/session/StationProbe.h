// One try of a station on a line, through the driver: a channel of one inverter entry at the
// station and its mode tag, started, scanned once and freed; with the scan's progress bar.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "config/WizardRun.h"
#include "libraries/DriverLibrary.h"
#include "libraries/HostLibrary.h"
#include "libraries/Kernel.h"

namespace kvhost {

class Arguments;
struct Channel;

// A line setting tried.
struct Setting {
  int32_t baud;
  int32_t dataBits;
  char parity;  // 'N', 'E', 'O'
  int32_t stopBits;
};

// "19200 8E2"
std::string SettingText(const Setting& setting);

class StationProbe {
 public:
  // Loads the host libraries and the driver the shared options name; each try takes
  // --timeout (ms) to answer. Throws Failure naming what it cannot load.
  StationProbe(const Arguments& arguments, std::string port);

  // Whether `station` answers at `setting`. Throws Failure when the line cannot be used.
  bool Try(const Setting& setting, int station);
  // The progress bar on standard error, when it is a terminal.
  void Progress(const Setting& setting, int done, int total, size_t found) const;

 private:
  Channel ChannelFor(const Setting& setting, int station);

  const Arguments& arguments_;
  const std::string port_;
  const std::string hostLibs_;
  const std::unique_ptr<HostLibrary> memoryManager_;
  const Kernel kernel_;
  const std::unique_ptr<DriverLibrary> driver_;
  WizardRun wizard_;
  const int32_t timeout_;
  const bool progress_;
};

}  // namespace kvhost
