// The services `serve` runs, as its settings ask.
#pragma once

#include "Gateway.h"
#include "ServeSettings.h"

namespace kvhost {

void AddServices(Gateway& gateway, const ServeSettings& settings);

}  // namespace kvhost
