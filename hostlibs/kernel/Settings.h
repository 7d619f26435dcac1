// The kernel's settings: set by a host program, else taken from the environment.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace kv::kernel {

inline constexpr const char* kProjectSetting = "KORVADINE_PROJECT";
inline constexpr const char* kLogDirSetting = "KORVADINE_LOG_DIR";
inline constexpr const char* kLogLevelSetting = "KORVADINE_LOG_LEVEL";

// A null or empty value removes the host program's setting.
void SetSetting(const std::string& name, const char* value);
// The host program's value, else the environment's; none when neither is set or it is empty.
std::optional<std::string> Setting(const std::string& name);

// A channel's setting as found: the name it was found under and its value, if any.
struct ChannelValue {
  std::string name;
  std::optional<std::string> value;
};
// The setting `name` for channel `channel`: its form with "_<channel>" appended where that is
// set, else `name` itself.
ChannelValue ChannelSetting(const std::string& name, int32_t channel);
// A whole-number setting's value when unset, and the largest it may take.
struct NumberRange {
  int64_t fallback;
  int64_t most;
};
// The channel's setting `name` as a whole number from 0 to `range.most`, `range.fallback` when
// unset. Throws kv::Error naming the setting, its value and "<what> from 0 to <most>".
int64_t ChannelNumber(const std::string& name, int32_t channel, NumberRange range,
                      const char* what = "a whole number");

// The name of the setting that maps a port to its device: KORVADINE_PORT_COM1 for "com1".
std::string PortSetting(const std::string& port);
// The device for a port: its setting, else the platform's default.
std::string PortDevice(const std::string& port);

}  // namespace kv::kernel
