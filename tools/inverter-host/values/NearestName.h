// The known name nearest to a misspelt one, for refusals that suggest what was meant.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kvhost {

// The name of `known` with the fewest single-character edits from `name`, when that is at
// most two or a third of its length, and less than its length; empty otherwise.
std::string NearestName(std::string_view name, const std::vector<std::string>& known);
// " (did you mean 'x'?)" for the nearest name, or nothing.
std::string DidYouMean(std::string_view name, const std::vector<std::string>& known);

}  // namespace kvhost
