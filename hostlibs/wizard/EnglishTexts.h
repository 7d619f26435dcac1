// The wizard's own English texts, shown in place of the document's texts it knows; a text it
// does not know is shown as the document gives it.
#pragma once

#include <string>

namespace kv::wizard {

// The stations the inverters answer to: 0 to 31 (H00 to H1F).
inline constexpr long kInverterStationMax = 31;

std::string WelcomeText();
// The document's description, line by line, with the lines it knows in English.
std::string EnglishDescription(const std::string& description);
// The label of a protocol parameter, with its unit; the document's description for a key it
// does not know.
std::string ParamLabel(const std::string& key, const std::string& description);
// What a parameter takes, for "?".
std::string ParamHelp(const std::string& key);
// The document's refusal of a station in English, with the stations it takes (`min` to `max`,
// or none known when `max` < `min`); the document's text when it is not one this knows.
std::string StationRefusal(const std::string& station, const std::string& refusal, long min,
                           long max);

}  // namespace kv::wizard
