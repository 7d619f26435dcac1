// Base types of the POSIX build: OLE characters are UTF-16 code units, calls use the
// compiler's default convention, exports are made visible by name.
#pragma once

#define KV_CALL
#define KV_EXPORT __attribute__((visibility("default")))
#define KV_REGISTER_CALL

namespace kv {
using OleChar = char16_t;
}  // namespace kv
