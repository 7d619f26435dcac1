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

// The longest item name that opens `address`, letter case aside; of two equally long, the
// first. -1 when none.
int32_t LongestItemAt(std::string_view address) {
  int32_t best = -1;
  size_t bestLength = 0;
  for (int32_t item = 0; item < kItemCount; ++item) {
    const std::string_view name = ItemNames[item];
    if (name.size() > bestLength && SameAsciiNoCase(address.substr(0, name.size()), name)) {
      best = item;
      bestLength = name.size();
    }
  }
  return best;
}

constexpr bool ItemNamesAreUpperCase() {
  for (const std::string_view name : ItemNames)
    for (const char c : name)
      if (c >= 'a' && c <= 'z') return false;
  return true;
}
// The tag gets the name in upper case, as the catalogue holds it.
static_assert(ItemNamesAreUpperCase());

constexpr bool ItemNamesAreAscii() {
  for (const std::string_view name : ItemNames)
    if (!IsAsciiText(name)) return false;
  return true;
}
// So the kept string of a name is the one the code page conversion would make.
static_assert(ItemNamesAreAscii());

int32_t CheckedItem(int32_t item) {
  if (!IsItemNumber(item)) throw Error("tag has no item");
  return item;
}

}  // namespace

// The texts are kept for the checked tag while the check runs, and for no tag after it.
class TDrEvent::CheckScope {
 public:
  CheckScope(CheckedTexts& texts, ITag* tag) : texts_(texts) { Reset(tag); }
  ~CheckScope() { Reset(nullptr); }
  CheckScope(const CheckScope&) = delete;
  CheckScope& operator=(const CheckScope&) = delete;

 private:
  void Reset(ITag* tag) {
    texts_.tag = tag;
    texts_.haveAddress = texts_.haveItemName = false;
  }
  CheckedTexts& texts_;
};

const std::string& TDrEvent::TagAddress(ITag* tag) {
  if (tag != checked_.tag || !checked_.haveAddress) {
    checked_.address = AddressOf(tag);
    checked_.haveAddress = tag == checked_.tag;
  }
  return checked_.address;
}

const std::string& TDrEvent::TagItemName(ITag* tag) {
  if (tag != checked_.tag || !checked_.haveItemName) {
    checked_.itemName = ItemNameOf(tag);
    checked_.haveItemName = tag == checked_.tag;
  }
  return checked_.itemName;
}

void TDrEvent::ItemNameSet(ITag* tag) {
  if (tag == checked_.tag) checked_.haveItemName = false;
}

bool TDrEvent::CheckTag(ITag* tag, Bool16* valid) {
  Bool16 scratch = kFalse16;
  Bool16& flag = valid ? *valid : scratch;
  try {
    Required(tag);
    const CheckScope scope(checked_, tag);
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
    const int32_t item = LongestItemAt(TagAddress(Required(tag)));
    tag->SetItemIndex(item);
    if (item < 0) return false;
    tag->SetItemName(KeptString(ItemNames[item]));
    ItemNameSet(tag);
    const TTagTemplateDef* found = FindTagTemplate(TagItemName(tag));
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
