// The kernel's settings: a host program's, else the environment's.
#include "hostlibs/kernel/Settings.h"

#include <map>
#include <mutex>
#include <utility>

#include "base/Error.h"
#include "base/IntegerText.h"
#include "platform/Environment.h"
#include "line/SerialLine.h"

namespace kv::kernel {
namespace {

// Built on first use, so settings can be used even while other static objects are being
// constructed.
std::mutex& SettingsLock() {
  static std::mutex lock;
  return lock;
}

std::map<std::string, std::string>& HostSettings() {
  static std::map<std::string, std::string> settings;
  return settings;
}

}  // namespace

void SetSetting(const std::string& name, const char* value) {
  std::lock_guard<std::mutex> hold(SettingsLock());
  // Erasing instead of storing an empty text lets the environment's value show through again.
  if (value && *value)
    HostSettings()[name] = value;
  else
    HostSettings().erase(name);
}

std::optional<std::string> Setting(const std::string& name) {
  {
    // The lock covers only the map and is released before the environment is read; the value is
    // copied out while it is held.
    std::lock_guard<std::mutex> hold(SettingsLock());
    const auto found = HostSettings().find(name);
    if (found != HostSettings().end()) return found->second;
  }
  std::optional<std::string> value = EnvironmentValue(name);
  // A variable set to nothing counts as unset, so callers fall back to their default.
  if (value && value->empty()) return std::nullopt;
  return value;
}

ChannelValue ChannelSetting(const std::string& name, int32_t channel) {
  std::string own = name + "_" + std::to_string(channel);
  std::optional<std::string> value = Setting(own);
  // For channel 2, "X_2" wins over "X"; the name found goes along so that an error can quote the
  // right one.
  if (value) return {std::move(own), std::move(value)};
  return {name, Setting(name)};
}

int64_t ChannelNumber(const std::string& name, int32_t channel, NumberRange range,
                      const char* what) {
  const ChannelValue found = ChannelSetting(name, channel);
  // The fallback is returned as it is, without a check against `range.most`.
  if (!found.value) return range.fallback;
  const IntegerRules rules{
      .sign = false, .dollarHex = false, .maxDigits = 10, .min = 0, .max = range.most};
  const std::optional<int64_t> value = ReadInteger(*found.value, rules);
  if (!value)
    throw Error(found.name + " is '" + *found.value + "'; " + what + " from 0 to " +
                std::to_string(range.most) + " expected");
  return *value;
}

std::string PortSetting(const std::string& port) {
  std::string name = "KORVADINE_PORT_";
  for (const char c : port) {
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    // Letters become capitals and other signs '_': "/dev/ttyS0" gives KORVADINE_PORT__DEV_TTYS0.
    // Ports such as "a-1" and "a_1" therefore share one setting.
    name += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : plain ? c : '_';
  }
  return name;
}

std::string PortDevice(const std::string& port) {
  if (const auto mapped = Setting(PortSetting(port))) return *mapped;
  return DefaultSerialDevice(port);
}

}  // namespace kv::kernel
