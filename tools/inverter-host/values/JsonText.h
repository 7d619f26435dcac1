// Texts as JSON strings.
#pragma once

#include <string>

namespace kvhost {

// `text` (UTF-8) quoted, with quotes, backslashes and control characters escaped.
std::string JsonString(const std::string& text);

}  // namespace kvhost
