// Reading the channel's write expiry and demotion settings.
#include "hostlibs/kernel/ChannelPolicy.h"

#include <optional>
#include <string>

#include "base/Error.h"
#include "hostlibs/kernel/Settings.h"

namespace kv::kernel {
namespace {

// A setting's range: its value when unset, and the largest it may take.
struct Range {
  int64_t fallback;
  int64_t most;
};

int64_t Number(const char* name, int32_t channel, Range range) {
  const int64_t fallback = range.fallback;
  const int64_t most = range.most;
  const ChannelValue found = ChannelSetting(name, channel);
  const std::string& used = found.name;
  const std::optional<std::string>& text = found.value;
  if (!text) return fallback;
  int64_t value = 0;
  bool digits = !text->empty() && text->size() <= 10;
  for (const char c : *text) {
    if (c < '0' || c > '9') digits = false;
    if (digits) value = value * 10 + (c - '0');
  }
  if (!digits || value > most)
    throw Error(used + " is '" + *text + "'; a whole number from 0 to " + std::to_string(most) +
                " expected");
  return value;
}

}  // namespace

ChannelPolicy ReadChannelPolicy(int32_t channel) {
  ChannelPolicy policy;
  policy.writeExpiryMs = Number(kWriteExpirySetting, channel, {policy.writeExpiryMs, 86400000});
  policy.demoteAfter =
      static_cast<int32_t>(Number(kDemoteAfterSetting, channel, {policy.demoteAfter, 1000}));
  policy.demoteForMs = Number(kDemoteForSetting, channel, {policy.demoteForMs, 86400000});
  return policy;
}

}  // namespace kv::kernel
