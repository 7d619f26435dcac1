// What the document answers the wizard, from its copy of the block and the constant tables.
#include <string>
#include <string_view>

#include "base/CountedText.h"
#include "model/BaseFunc.h"
#include "model/Catalogue.h"
#include "model/ConstDef.h"
#include "model/oemDefin.h"
#include "wizard/Document.h"
#include "wizard/DocumentTexts.h"
#include "wizard/NumberText.h"
#include "wizard/OutText.h"
#include "wizard/ProtocolParams.h"
#include "wizard/getfileinfo.h"

namespace kv {
namespace {

// Answers the wizard's questions about devices, types, options, parameters and the driver from the
// block that LoadBlock copied, the constant tables and the driver file's version data. The methods
// are const, so asking changes nothing in the document. Text cells are set to null before they are
// filled, and a null cell is skipped. The indexed queries answer -1 when the item exists and 0
// when it does not, while the address check uses 1 for text it cannot read as a number.
constexpr std::string_view kLineBreak = "\r\n";

Bool16 Flag(bool value) {
  return value ? kTrue16 : kFalse16;
}

void SetFlag(Bool16* cell, bool value) {
  if (cell) *cell = Flag(value);
}

std::string LevelMessage(int level) {
  return std::string(kLevelMessageHead) + std::to_string(level) + std::string(kLevelMessageTail);
}

bool IsBlankKey(const TCountedText<30>& key) {
  return TrimControls(ReadCounted(key)).empty();
}

}  // namespace

// Every address level is checked against the range of the type, the one range the table holds.
int32_t TDocument::DoCheckAddress(Bstr type, Bstr address, Bool16* ok, Bstr* message) const {
  ClearOut(message);
  // The verdict starts as false, so each early return below leaves it so.
  SetFlag(ok, false);
  const int typeIndex = DeviceTypeIndex(WideToAnsi(WideFromBstr(type)));
  // Type numbers start at 1 while the range table starts at 0, hence the - 1 below. An unknown
  // type ends with *ok false and no message.
  if (typeIndex < 1 || typeIndex > kDeviceTypeCount) return 0;
  const TRange& range = DeviceAddressRanges[typeIndex - 1];
  const std::string text = WideToAnsi(WideFromBstr(address));
  std::string_view rest = text;
  // Takes one dot-separated level per round, counted from 0. With a range of 0 to 255 and decimal
  // reading, "3.300" passes level 0 and fails at level 1, which the message names; "3." leaves an
  // empty level 1, which is no number, and gives 1.
  for (int level = 0;; ++level) {
    const size_t dot = rest.find('.');
    const auto value = ParseInteger(rest.substr(0, dot), DeviceAddressHex);
    if (!value) return 1;
    if (*value < range.Min || *value > range.Max) {
      StoreOutAnsi(message, LevelMessage(level));
      return 0;
    }
    if (dot == std::string_view::npos) break;
    rest.remove_prefix(dot + 1);
  }
  SetFlag(ok, true);
  return 0;
}

int32_t TDocument::DoGetDeviceCount() const {
  int32_t used = 0;
  for (const TDeviceEntry& entry : pdb_.Devices) used += entry.TypeIndex != 0;
  return used;
}

int32_t TDocument::DoGetDevice(int32_t index, int32_t* entry, Bstr* type, Bstr* address) const {
  ClearOut(type);
  ClearOut(address);
  // This bound also keeps index + 1 below from overflowing. A negative index matches nothing,
  // because used is at least 1 when compared.
  if (index >= kDeviceCount) return 0;
  int32_t used = 0;
  for (int32_t i = 0; i < kDeviceCount; ++i) {
    const TDeviceEntry& device = pdb_.Devices[i];
    // Only occupied entries advance used, since the first test short-circuits. With entries 0 and
    // 3 occupied, index 1 skips 1 and 2 and stops at entry 3, where used becomes 2; *entry then
    // receives 3, the place in the block.
    if (device.TypeIndex == 0 || ++used != index + 1) continue;
    if (entry) *entry = i;
    StoreOutAnsi(type, ReadCounted(device.TypeName));
    StoreOutAnsi(address, ReadCounted(device.Address));
    return -1;
  }
  return 0;
}

int32_t TDocument::DoGetTypeName(int32_t index, Bstr* name) const {
  ClearOut(name);
  if (index < 0 || index >= kDeviceTypeCount) return 0;
  StoreOut(name, DeviceTypeNames()[index]);
  return -1;
}

int32_t TDocument::DoGetOptions(Bool16* option1, Bool16* option2, Bool16* option3) const {
  SetFlag(option1, pdb_.Option1 != 0);
  SetFlag(option2, pdb_.Option2 != 0);
  SetFlag(option3, pdb_.Option3 != 0);
  return 0;
}

// Company, product and copyright of the driver's file, the device name and the file version.
int32_t TDocument::DoGetDescription(Bstr* text) const {
  ClearOut(text);
  TfileInfo info;
  // Without version data the text stays null and the answer is still 0.
  if (!ReadFileInfo(kDriverFileName, info)) return 0;
  std::string description = info.Text[SlotCompanyName];
  description += kLineBreak;
  description += info.Text[SlotProductName];
  description += kLineBreak;
  description += info.Text[SlotLegalCopyright];
  description += kLineBreak;
  description += kLineBreak;
  description += kDeviceNameAnsi;
  description += kLineBreak;
  description += info.Text[SlotFileVersion];
  StoreOutAnsi(text, description);
  return 0;
}

int32_t TDocument::DoGetParamCount() const {
  int32_t count = kFixedParamCount;
  // LoadBlock overwrites the extra keys with the built-in ones, so after it the count follows that
  // table and not the caller's block. Two keys that are not blank give 6.
  for (const TParamEntry& param : pdb_.ExtraParams) count += !IsBlankKey(param.Key);
  return count;
}

int32_t TDocument::DoGetParam(int32_t index, Bstr* key, Bstr* description, Bstr* value) const {
  ClearOut(key);
  ClearOut(description);
  ClearOut(value);
  if (index >= 0 && index < kFixedParamCount) {
    StoreOutAnsi(key, std::string(kFixedParams[index].Key));
    StoreOutAnsi(description, std::string(kFixedParams[index].Description));
    StoreOutAnsi(value, std::to_string(FixedParamValue(pdb_, index)));
    return -1;
  }
  // The key is not tested here: a record with a blank key still answers -1.
  if (index >= kFirstExtraParam && index < kFirstExtraParam + kExtraParamCount) {
    const TParamEntry& param = pdb_.ExtraParams[index - kFirstExtraParam];
    StoreOutAnsi(key, ReadCounted(param.Key));
    StoreOutAnsi(description, ReadCounted(param.Description));
    StoreOutAnsi(value, ReadCounted(param.Value));
    return -1;
  }
  return 0;
}

}  // namespace kv
