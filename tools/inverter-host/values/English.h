// The host program's own English texts for what the driver describes in its own language: the
// tag templates' descriptions and the inverter types; the driver's text where it has none.
#pragma once

#include <string>

namespace kvhost {

// The description of the template `name`; `driverText` (UTF-8) for a template not known here.
std::string TemplateDescription(const std::string& name, const std::string& driverText);
// `text` (UTF-8) with the driver's type names in English.
std::string EnglishTypes(const std::string& text);

}  // namespace kvhost
