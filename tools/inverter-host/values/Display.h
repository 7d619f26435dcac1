// Texts of the system code page (936) and of the driver's interfaces shown on a UTF-8 terminal.
#pragma once

#include <string>

namespace kvhost {

std::string DisplayAnsi(const std::string& text);
// Terminal columns the UTF-8 text takes: Chinese characters take two.
size_t DisplayWidth(const std::string& text);
// `text` padded with blanks to `width` columns.
std::string Pad(const std::string& text, size_t width);

}  // namespace kvhost
