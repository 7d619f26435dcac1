// Reading the channel's write expiry and demotion settings.
#include "hostlibs/kernel/ChannelPolicy.h"

#include "hostlibs/kernel/Settings.h"

namespace kv::kernel {

// Starts from the defaults of ChannelPolicy and replaces each with what ChannelNumber answers for
// this channel; an error thrown there passes to the caller, who then gets no policy.
ChannelPolicy ReadChannelPolicy(int32_t channel) {
  ChannelPolicy policy;
  policy.writeExpiryMs =
      ChannelNumber(kWriteExpirySetting, channel, {policy.writeExpiryMs, 86400000});
  policy.demoteAfter =
      static_cast<int32_t>(ChannelNumber(kDemoteAfterSetting, channel, {policy.demoteAfter, 1000}));
  policy.demoteForMs = ChannelNumber(kDemoteForSetting, channel, {policy.demoteForMs, 86400000});
  return policy;
}

}  // namespace kv::kernel
