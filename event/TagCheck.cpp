// The overall tag check, item matching and the range check of the address levels.
#include "base/AsciiCase.h"
#include "base/Boundary.h"
#include "event/EventImp.h"
#include "event/HostCalls.h"
#include "model/Catalogue.h"
#include "model/ExtDefine.h"
#include "model/oemDefin.h"

namespace kv {
namespace {

// The longest item name that opens `address`; of two equally long, the first. -1 when none.
int32_t LongestItemAt(const std::string& address) {
  int32_t best = -1;
  size_t bestLength = 0;
  for (int32_t item = 0; item < kItemCount; ++item) {
    const std::string name = UpperAscii(ItemNames[item]);
    if (name.size() > bestLength && address.compare(0, name.size(), name) == 0) {
      best = item;
      bestLength = name.size();
    }
  }
  return best;
}

int32_t CheckedItem(int32_t item) {
  if (!IsItemNumber(item)) throw Error("tag has no item");
  return item;
}

}  // namespace

bool TDrEvent::CheckTag(ITag* tag, Bool16* valid) {
  Bool16 scratch = kFalse16;
  Bool16& flag = valid ? *valid : scratch;
  try {
    Required(tag);
    if (CheckStatusTag(tag, &flag)) return true;
    flag = kFalse16;
    if (!MatchItem(tag) || !ParseAddress(tag) || !BindDevice(tag) || !CheckRange(tag)) return false;
    tag->SetItemFlag(ToBool16(ItemFlags[CheckedItem(tag->GetItemIndex())]));
    flag = kTrue16;
    return true;
  } catch (...) {
    flag = kFalse16;
    return false;
  }
}

bool TDrEvent::MatchItem(ITag* tag) {
  return Guarded(false, [&] {
    const int32_t item = LongestItemAt(UpperAscii(AddressOf(Required(tag))));
    tag->SetItemIndex(item);
    if (item < 0) return false;
    SetItemNameOf(tag, UpperAscii(ItemNames[item]));
    const TTagTemplateDef* found = FindTagTemplate(ItemNameOf(tag));
    if (!found) return false;
    tag->SetAccess(found->Access);
    return true;
  });
}

bool TDrEvent::CheckRange(ITag* tag) {
  return Guarded(false, [&] {
    const int32_t type = Required(tag)->GetDeviceType();
    const int32_t item = tag->GetItemIndex();
    for (int32_t level = 0; level < kLevelCount; ++level) {
      const TRange& range = SubAddressRange(type, item, level);
      const int32_t value = tag->GetSubAddress(level);
      if (range.Min == -1 && value != -1) return false;  // a level the item does not have
      if (level == 1 && value == -1) return true;        // no second level
      if (value < range.Min || value > range.Max) return false;
    }
    return true;
  });
}

}  // namespace kv
