// Reading the channel's RS-485 transmitter settings.
#include "hostlibs/kernel/LineTransmitter.h"

#include <string>

#include "base/Error.h"
#include "hostlibs/kernel/Settings.h"

namespace kv::kernel {
namespace {

// Reads the mode and the two delays of a channel into its serial settings. An unset mode quietly
// means off, while a set but unknown one throws, so a typing error cannot pass for off.
SerialRs485 Mode(int32_t channel) {
  const ChannelValue found = ChannelSetting(kRs485Setting, channel);
  if (!found.value) return SerialRs485Off;
  if (const std::optional<SerialRs485> mode = SerialRs485Named(*found.value)) return *mode;
  throw Error(found.name + " is '" + *found.value + "'; " + kSerialRs485Allowed + " expected");
}

uint32_t Delay(const char* name, int32_t channel) {
  // The lower limit of 0 keeps negative numbers away from the unsigned cast.
  return static_cast<uint32_t>(
      ChannelNumber(name, channel, {0, kSerialRs485DelayMostMs}, "a whole number of ms"));
}

}  // namespace

void ReadLineTransmitter(int32_t channel, SerialSettings& line) {
  // The fields are set one by one, so a throw from a delay leaves the mode already changed in
  // `line`.
  line.rs485 = Mode(channel);
  line.rs485DelayBeforeMs = Delay(kRs485DelayBeforeSetting, channel);
  line.rs485DelayAfterMs = Delay(kRs485DelayAfterSetting, channel);
}

}  // namespace kv::kernel
