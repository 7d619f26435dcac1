// Double-byte code page structure of the system's 8-bit texts.
#pragma once

namespace kv {

// True when `byte` starts a two-byte character in the system code page (936 expected).
bool IsLeadByte(unsigned char byte);

}  // namespace kv
