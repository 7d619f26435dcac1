// The interface strings of texts handed over again and again, one per slot of a small table.
#include "event/KeptStrings.h"

#include <algorithm>

#include "model/BaseFunc.h"

namespace kv {
namespace {

// A rotate and exclusive or per byte, which does not wait on a multiplication per byte as
// frames are short; one multiplication spreads the result over the slots.
size_t SlotOf(std::string_view frame) {
  uint32_t hash = static_cast<uint32_t>(frame.size());
  for (const char c : frame) hash = ((hash << 5) | (hash >> 27)) ^ static_cast<unsigned char>(c);
  static_assert(TKeptStrings::kSlots == 256);
  return (hash * 2654435761U) >> 24;
}

bool Holds(Bstr text, std::string_view frame) {
  const WideView units = BstrView(text);
  return units.size() == frame.size() &&
         std::equal(frame.begin(), frame.end(), units.begin(), [](char byte, OleChar unit) {
           return static_cast<OleChar>(static_cast<unsigned char>(byte)) == unit;
         });
}

}  // namespace

TKeptStrings::~TKeptStrings() {
  Clear();
}

Bstr TKeptStrings::For(std::string_view frame) {
  if (frame.empty()) return nullptr;
  Bstr& slot = strings_[SlotOf(frame)];
  if (slot && Holds(slot, frame)) return slot;
  Bstr made = ByteStrToBstr(frame);
  BstrFree(slot);
  slot = made;
  return slot;
}

void TKeptStrings::Clear() {
  for (Bstr& text : strings_) {
    BstrFree(text);
    text = nullptr;
  }
}

}  // namespace kv
