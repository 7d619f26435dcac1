// Whether a standard stream is a terminal a person watches.
#pragma once

#include <cstdio>

namespace kv {

bool IsTerminal(std::FILE* stream);

}  // namespace kv
