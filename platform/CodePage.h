// Conversions between the system's ANSI code page (936 on the systems served) and UTF-16.
#pragma once

#include <string>

#include "platform/OleString.h"

namespace kv {

// Both conversions replace what the code page cannot carry with '?' and never fail otherwise.
WideText AnsiToWide(const std::string& text);
std::string WideToAnsi(const WideText& text);
// The code page the conversions use (936 expected).
unsigned AnsiCodePage();

}  // namespace kv
