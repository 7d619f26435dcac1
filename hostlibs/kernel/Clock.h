// Wall-clock time stamps of values and log lines.
#pragma once

#include <cstdint>
#include <string>

namespace kv::kernel {

// Milliseconds since 1970-01-01 UTC.
int64_t NowMs();
// "2024-05-01 12:00:00.123" in UTC.
std::string UtcText(int64_t ms);

}  // namespace kv::kernel
