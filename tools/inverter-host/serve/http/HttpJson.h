// The gateway's view as the web page's JSON: channels, inverters with their counters and link,
// tags with value, unit, quality and time; the whole state, or what changed between two views.
#pragma once

#include <nlohmann/json.hpp>

#include "serve/gateway/GatewayView.h"
#include "serve/gateway/WriteOutcome.h"

namespace kvhost {

nlohmann::json ChannelsJson(const GatewayView& view);
nlohmann::json DevicesJson(const GatewayView& view);
nlohmann::json TagsJson(const GatewayView& view);
// {"gateway", "serial", "taken", "channels", "devices", "tags"}.
nlohmann::json StateJson(const GatewayView& view, const std::string& gateway);
// The same keys, each list with only the entries that differ from `before`.
nlohmann::json ChangesJson(const GatewayView& before, const GatewayView& after);
nlohmann::json OutcomeJson(const WriteOutcome& outcome);

}  // namespace kvhost
