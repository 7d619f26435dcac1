// Link-status tags: recognised by name, marked on the tag, served by the kernel.
#include <string>
#include <string_view>

#include "base/AsciiCase.h"
#include "event/DeviceEntries.h"
#include "event/EventImp.h"
#include "event/HostCalls.h"
#include "model/BaseFunc.h"
#include "model/oemDefin.h"

namespace kv {
namespace {

enum Mark : uint8_t { MarkItemName, MarkAccess, MarkStatusTag };

struct TStatusTagDef {
  std::string_view Name;
  // Numbered: the name may stand anywhere and the address ends in "<entry>:"; otherwise the
  // whole address is the name and the tag goes to the default device.
  bool Numbered;
  int32_t Access;
  Mark Order[3];  // the order in which the marks reach the tag
};

// ENDEVICELINK comes before DEVICELINK, which it contains. The rows order their marks
// differently on purpose: each keeps the order of calls a host has always seen for that name.
constexpr TStatusTagDef kStatusTags[] = {
    {"COMMLINK", false, AccessRead, {MarkItemName, MarkStatusTag, MarkAccess}},
    {"ENCOMMLINK", false, AccessReadWrite, {MarkItemName, MarkAccess, MarkStatusTag}},
    {"ENDEVICELINK", true, AccessReadWrite, {MarkStatusTag, MarkAccess, MarkItemName}},
    {"DEVICELINK", true, AccessRead, {MarkStatusTag, MarkAccess, MarkItemName}},
};

const TStatusTagDef* FindStatusTag(const std::string& upper) {
  for (const TStatusTagDef& def : kStatusTags) {
    const bool found = def.Numbered ? upper.find(def.Name) != std::string::npos : upper == def.Name;
    if (found) return &def;
  }
  return nullptr;
}

constexpr bool StatusNamesAreAscii() {
  for (const TStatusTagDef& def : kStatusTags)
    if (!IsAsciiText(def.Name)) return false;
  return true;
}
// So the kept string of a name is the one the code page conversion would make.
static_assert(StatusNamesAreAscii());

// `name` is the interface string of def.Name.
void MarkTag(ITag* tag, const TStatusTagDef& def, Bstr name) {
  for (Mark mark : def.Order) {
    switch (mark) {
      case MarkItemName:
        tag->SetItemName(name);
        break;
      case MarkAccess:
        tag->SetAccess(def.Access);
        break;
      case MarkStatusTag:
        tag->SetStatusTag(kTrue16);
        break;
    }
  }
}

// The entry number between a leading name and the final ':', read at the fixed position that
// follows the name.
int32_t EntryNumber(const std::string& address, const TStatusTagDef& def) {
  const size_t start = def.Name.size();
  if (address.size() <= start) return -1;
  return StrToIntOrMinus1(std::string_view(address).substr(start, address.size() - start - 1));
}

}  // namespace

bool TDrEvent::CheckStatusTag(ITag* tag, Bool16* valid) {
  const std::string& address = TagAddress(Required(tag));
  const TStatusTagDef* def = FindStatusTag(UpperAscii(address));
  if (!def) return false;
  Bool16& flag = *Required(valid);
  if (!def->Numbered) {
    MarkTag(tag, *def, KeptString(def->Name));
    ItemNameSet(tag);
    flag = kTrue16;
    tag->SetDeviceIndex(FindDefaultDevice());
    return true;
  }
  flag = kFalse16;
  if (address.back() != ':') return true;
  MarkTag(tag, *def, KeptString(def->Name));
  ItemNameSet(tag);
  const int32_t entry = EntryNumber(address, *def);
  if (entry == -1) return true;
  tag->SetDeviceIndex(entry);
  flag = ToBool16(IsUsedEntry(PDB(), entry));
  return true;
}

}  // namespace kv
