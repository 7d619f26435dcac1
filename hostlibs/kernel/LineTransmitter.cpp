// Reading the channel's RS-485 transmitter settings.
#include "hostlibs/kernel/LineTransmitter.h"

#include <string>

#include "base/Error.h"
#include "hostlibs/kernel/Settings.h"

namespace kv::kernel {
namespace {

SerialRs485 Mode(int32_t channel) {
  const ChannelValue found = ChannelSetting(kRs485Setting, channel);
  if (!found.value) return SerialRs485Off;
  for (const SerialRs485Name& row : kSerialRs485Names)
    if (*found.value == row.name) return row.mode;
  throw Error(found.name + " is '" + *found.value + "'; " + kSerialRs485Allowed + " expected");
}

uint32_t DelayMs(const char* name, int32_t channel) {
  const ChannelValue found = ChannelSetting(name, channel);
  if (!found.value) return 0;
  const std::string& text = *found.value;
  uint64_t value = 0;
  bool digits = !text.empty() && text.size() <= 10;
  for (const char c : text) {
    if (c < '0' || c > '9') digits = false;
    if (digits) value = value * 10 + static_cast<uint64_t>(c - '0');
  }
  if (!digits || value > kSerialRs485DelayMostMs)
    throw Error(found.name + " is '" + text + "'; a whole number of ms from 0 to " +
                std::to_string(kSerialRs485DelayMostMs) + " expected");
  return static_cast<uint32_t>(value);
}

}  // namespace

void ReadLineTransmitter(int32_t channel, SerialSettings& line) {
  line.rs485 = Mode(channel);
  line.rs485DelayBeforeMs = DelayMs(kRs485DelayBeforeSetting, channel);
  line.rs485DelayAfterMs = DelayMs(kRs485DelayAfterSetting, channel);
}

}  // namespace kv::kernel
