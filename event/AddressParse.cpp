// The address grammar: item name, optional device entry and ":", then the address levels.
#include <algorithm>
#include <string>
#include <string_view>

#include "base/Boundary.h"
#include "event/EventImp.h"
#include "event/HostCalls.h"
#include "model/BaseFunc.h"
#include "model/oemDefin.h"

namespace kv {
namespace {

// Expects a level below kLevelCount, which the caller checks first. On a hexadecimal level the
// piece "1F" is handed to the parser as "$1F"; other levels go in unchanged.
int32_t LevelValue(std::string_view piece, size_t level) {
  if (!SubAddressHex[level]) return StrToIntOrMinus1(piece);
  std::string hex(1, '$');
  hex += piece;
  return StrToIntOrMinus1(hex);
}

}  // namespace

bool TDrEvent::ParseAddress(ITag* tag) {
  return Guarded(false, [&] {
    const std::string_view address = TagAddress(Required(tag));
    // Only the length of the item name is used to skip it; the address text is not compared with
    // the name.
    const size_t nameLength = TagItemName(tag).size();
    const std::string_view rest =
        nameLength < address.size() ? address.substr(nameLength) : std::string_view();
    const size_t colon = rest.find(':');
    std::string_view levels;
    // With the item name "Freq", the address "Freq2:3.1" gives device text "2" and levels "3.1",
    // while "Freq3.1" takes the default device. The index is stored unchecked here; BindDevice
    // refuses one outside the table.
    if (colon != std::string_view::npos && colon > 0) {
      tag->SetDeviceIndex(StrToIntOrMinus1(rest.substr(0, colon)));
      levels = rest.substr(colon + 1);
    } else {
      const int32_t device = FindDefaultDevice();
      if (device == -1) return false;
      tag->SetDeviceIndex(device);
      levels = rest;
    }
    if (levels.empty()) return false;
    // The range tables know two levels only.
    const auto pieces = static_cast<size_t>(std::count(levels.begin(), levels.end(), '.')) + 1;
    // Checked before the loop so that no level indexes past SubAddressHex and no sub-address is
    // set for an address that is too deep.
    if (pieces > static_cast<size_t>(kLevelCount)) return false;
    for (size_t level = 0; level < pieces; ++level) {
      const size_t dot = levels.find('.');
      // Without a further dot, substr takes the whole remainder as the last piece.
      tag->SetSubAddress(static_cast<int32_t>(level), LevelValue(levels.substr(0, dot), level));
      levels = dot == std::string_view::npos ? std::string_view() : levels.substr(dot + 1);
    }
    return true;
  });
}

}  // namespace kv
