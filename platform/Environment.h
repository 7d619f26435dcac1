// The process environment of the platform.
#pragma once

#include <optional>
#include <string>

namespace kv {

// The value of the environment variable `name`; none when it is not set.
std::optional<std::string> EnvironmentValue(const std::string& name);
// Sets `name` to `value` for this process and the libraries it loads. Only a program's start,
// before it runs threads of its own, may set a variable: the environment is read unlocked.
void SetEnvironmentValue(const std::string& name, const std::string& value);

}  // namespace kv
