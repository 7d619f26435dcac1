// The process environment of the platform.
#pragma once

#include <optional>
#include <string>

namespace kv {

// The value of the environment variable `name`; none when it is not set.
std::optional<std::string> EnvironmentValue(const std::string& name);

}  // namespace kv
