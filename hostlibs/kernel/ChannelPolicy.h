// The channel's write expiry and demotion of silent devices, from the kernel's settings: each
// named KORVADINE_..., its form with "_<channel>" appended taking precedence for one channel.
#pragma once

#include <cstdint>

namespace kv::kernel {

inline constexpr const char* kWriteExpirySetting = "KORVADINE_WRITE_EXPIRY_MS";
inline constexpr const char* kDemoteAfterSetting = "KORVADINE_DEMOTE_AFTER";
inline constexpr const char* kDemoteForSetting = "KORVADINE_DEMOTE_FOR_MS";

struct ChannelPolicy {
  int64_t writeExpiryMs = 5000;  // 0: a write waits until it is acknowledged or replaced
  int32_t demoteAfter = 3;       // consecutive failed transactions; 0: never demoted
  int64_t demoteForMs = 10000;   // 0: never demoted
};

// Throws kv::Error naming a setting that is not a whole number in its range.
ChannelPolicy ReadChannelPolicy(int32_t channel);

}  // namespace kv::kernel
