// Base types of the 32-bit Windows build: OLE characters are wchar_t, every interface method
// and export is stdcall, the module definition file names the exports.
#pragma once

#define KV_CALL __stdcall
#define KV_EXPORT
#define KV_REGISTER_CALL __attribute__((regparm(1)))

namespace kv {
using OleChar = wchar_t;
}  // namespace kv
