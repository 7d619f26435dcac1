// The one escape of text shown on a terminal: control bytes, escape sequences and bytes that
// are no UTF-8 become visible escapes, so that no name, address, reply or message can move
// the cursor, change the title or clear the screen.
#pragma once

#include <string>
#include <string_view>

namespace kvtools {

// `text` as one line: every control byte (line breaks too) as "\x1b", C1 controls and
// direction overrides as "\u009b", bytes outside UTF-8 as "\xff". Printable UTF-8 stays.
std::string TerminalText(std::string_view text);
// The same, but line breaks and tabs stay: for texts of several lines.
std::string TerminalLines(std::string_view text);

}  // namespace kvtools
