// The services `serve` runs, as its settings ask.
#pragma once

#include "serve/gateway/Gateway.h"
#include "serve/gateway/ServeSettings.h"

namespace kvhost {

void AddServices(Gateway& gateway, const ServeSettings& settings);

}  // namespace kvhost
