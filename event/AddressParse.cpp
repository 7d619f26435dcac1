// The address grammar: item name, optional device entry and ":", then the address levels.
#include <string>
#include <vector>

#include "base/Boundary.h"
#include "event/EventImp.h"
#include "event/HostCalls.h"
#include "model/BaseFunc.h"
#include "model/oemDefin.h"

namespace kv {
namespace {

std::vector<std::string> SplitLevels(const std::string& text) {
  std::vector<std::string> pieces;
  size_t start = 0;
  for (size_t dot = text.find('.'); dot != std::string::npos; dot = text.find('.', start)) {
    pieces.push_back(text.substr(start, dot - start));
    start = dot + 1;
  }
  pieces.push_back(text.substr(start));
  return pieces;
}

int32_t LevelValue(const std::string& piece, size_t level) {
  return StrToIntOrMinus1(SubAddressHex[level] ? "$" + piece : piece);
}

}  // namespace

bool TDrEvent::ParseAddress(ITag* tag) {
  return Guarded(false, [&] {
    const std::string address = AddressOf(Required(tag));
    const size_t nameLength = ItemNameOf(tag).size();
    const std::string rest = nameLength < address.size() ? address.substr(nameLength) : "";
    const size_t colon = rest.find(':');
    std::string levels;
    if (colon != std::string::npos && colon > 0) {
      tag->SetDeviceIndex(StrToIntOrMinus1(rest.substr(0, colon)));
      levels = rest.substr(colon + 1);
    } else {
      const int32_t device = FindDefaultDevice();
      if (device == -1) return false;
      tag->SetDeviceIndex(device);
      levels = rest;
    }
    if (levels.empty()) return false;
    const std::vector<std::string> pieces = SplitLevels(levels);
    // The range tables know two levels only.
    if (pieces.size() > static_cast<size_t>(kLevelCount)) return false;
    for (size_t level = 0; level < pieces.size(); ++level)
      tag->SetSubAddress(static_cast<int32_t>(level), LevelValue(pieces[level], level));
    return true;
  });
}

}  // namespace kv
