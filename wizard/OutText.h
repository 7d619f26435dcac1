// Out texts of the document's interface: the cell is emptied without freeing what it held (it
// is the caller's), then receives a new string the caller owns, or null for an empty text.
#pragma once

#include <string>

#include "platform/CodePage.h"
#include "platform/OleString.h"

namespace kv {

inline void ClearOut(Bstr* cell) {
  if (cell) *cell = nullptr;
}

inline void StoreOut(Bstr* cell, const WideText& text) {
  if (cell) *cell = BstrFromWide(text);
}

// From an 8-bit text of the system code page.
inline void StoreOutAnsi(Bstr* cell, const std::string& text) {
  StoreOut(cell, AnsiToWide(text));
}

}  // namespace kv
