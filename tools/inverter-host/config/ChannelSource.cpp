// Opening a channel from a saved channel or a configuration file, with warnings on high stations.
#include "config/ChannelSource.h"

#include <charconv>
#include <cstdio>
#include <cstring>

#include "config/ConfigFile.h"
#include "config/WizardRun.h"
#include "tools/common/TerminalText.h"
#include "values/Failure.h"

namespace kvhost {
namespace {

// The stations the inverters answer to: 0 to 31 (H00 to H1F).
constexpr long kStationMax = 31;

// A station the driver takes but no inverter answers to is said, not refused.
void WarnHighStations(const ConfigFile& config) {
  for (int32_t i = 0; i < config.plan->deviceCount && i < kv::wizard::kPlanDevices; ++i) {
    const char* text = config.plan->devices[i].address;
    long station = 0;
    const char* end = text + strnlen(text, kv::wizard::kPlanText);
    const auto [stop, error] = std::from_chars(text, end, station);
    if (error != std::errc() || stop != end || station <= kStationMax) continue;
    const std::string origin = static_cast<size_t>(i) < config.inverterOrigins.size()
                                   ? config.inverterOrigins[static_cast<size_t>(i)]
                                   : config.path;
    std::fprintf(stderr,
                 "inverter-host: %s: warning: station %ld is above %ld: the inverters answer only "
                 "to 0 to %ld (H00 to H1F)\n",
                 kvtools::TerminalText(origin).c_str(), station, kStationMax, kStationMax);
  }
}

Channel FromConfig(const std::string& path, const DriverLibrary& driver,
                   const std::string& hostLibs) {
  const ConfigFile config = ReadConfigFile(path);
  Channel channel;
  channel.name = path;
  channel.block = driver.NewBlock();
  channel.tags = config.tags;
  channel.devicePath = config.devicePath;
  channel.kernelSettings = config.kernelSettings;
  WizardRun wizard(hostLibs);
  const EditResult result = wizard.WithPlan(driver, channel.block, *config.plan);
  if (result.confirmed) {
    WarnHighStations(config);
    return channel;
  }
  const int32_t device = result.refusedDevice;
  const std::string origin =
      device >= 0 && static_cast<size_t>(device) < config.inverterOrigins.size()
          ? config.inverterOrigins[static_cast<size_t>(device)]
          : path;
  throw Failure(origin, result.refusal.empty() ? "the driver did not take the configuration"
                                               : result.refusal);
}

}  // namespace

Channel OpenChannel(const std::string& path, const DriverLibrary& driver,
                    const std::string& hostLibs) {
  if (IsConfigFile(path)) return FromConfig(path, driver, hostLibs);
  return LoadChannel(path, driver.BlockSize());
}

}  // namespace kvhost
