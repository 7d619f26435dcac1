// Conversions between the system's ANSI code page (936 on the systems served) and UTF-16.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/OleString.h"

namespace kv {

// Both conversions replace what the code page cannot carry with '?' and never fail otherwise.
WideText AnsiToWide(std::string_view text);
std::string WideToAnsi(WideView text);
// AnsiToWide as a new OLE string, for texts handed to the host; null for the empty text.
Bstr AnsiToBstr(std::string_view text);
// The text in UTF-8, for file names and terminals; none when it is no valid text of the
// code page.
std::optional<std::string> AnsiToUtf8(const std::string& text);
// The code page the conversions use (936 expected).
unsigned AnsiCodePage();

}  // namespace kv
