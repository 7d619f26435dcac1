// The terminal given back when a signal ends the program while the full-screen view holds it:
// the main screen, the cursor, the colours and the line settings restored before the signal's
// own action.
#pragma once

namespace kvhost {

// Keeps the terminal's line settings; called before the view changes them.
void KeepTerminalLine();
// Keeps the terminal's escape strings that restore it and installs the handlers;
// ReleaseTerminal takes them away again.
void GuardTerminal();
void ReleaseTerminal();

}  // namespace kvhost
