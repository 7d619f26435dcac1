// The full-screen live view of a run, for a person at a terminal.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "session/RunView.h"
#include "views/Trend.h"

namespace kvhost {

// The view on the alternate screen when standard input and output are a terminal that can
// show it; null otherwise, and always in a build without it (Windows). Takes `trend` when it
// opens; its trend draws the first tag of `watch`. Open it after the run's own signal
// handlers are set.
std::unique_ptr<RunView> OpenFullScreen(std::unique_ptr<Trend>& trend,
                                        const std::vector<std::string>& watch);

}  // namespace kvhost
