// The program's manual page and its bash completion, written from the subcommand tables.
#pragma once

#include <string>

namespace kvhost {

std::string ManPage();         // roff, section 1
std::string BashCompletion();  // a script for bash's `complete`

}  // namespace kvhost
