// Conversions between the system's ANSI code page (936 on the systems served) and UTF-16.
#pragma once

#include <optional>
#include <string>

#include "platform/OleString.h"

namespace kv {

// Both conversions replace what the code page cannot carry with '?' and never fail otherwise.
WideText AnsiToWide(const std::string& text);
std::string WideToAnsi(const WideText& text);
// The text in UTF-8, for file names and terminals; none when it is no valid text of the
// code page.
std::optional<std::string> AnsiToUtf8(const std::string& text);
// The code page the conversions use (936 expected).
unsigned AnsiCodePage();

}  // namespace kv
