/*
 * Opens a channel from either kind of path. A path ending in .toml is read as a configuration,
 * whose plan the driver's wizard applies to a new block; other paths are loaded as saved channel
 * files.
 */
#include "ChannelSource.h"

#include "ConfigFile.h"
#include "Failure.h"
#include "WizardRun.h"

namespace kvhost {
namespace {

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
  // Only a confirmed edit yields a channel; otherwise the channel built so far is dropped and the
  // refusal is thrown.
  if (result.confirmed) return channel;
  const int32_t device = result.refusedDevice;
  // The refused device is an index into the plan, and inverterOrigins has the same order, so the
  // error can name that inverter's line. Outside the list, the file itself is named.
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
