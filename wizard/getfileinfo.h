// The module information reader: the version texts of a library file and the host's install
// directory, in one record of 8-bit texts (system code page).
#pragma once

#include <string>

namespace kv {

inline constexpr int kFileInfoSlots = 32;

// Slot numbers of the record; the description text addresses some of them by number.
enum FileInfoSlot : int {
  SlotCompanyName = 0,
  SlotFileDescription = 1,
  SlotFileVersion = 2,
  SlotInternalName = 3,
  SlotLegalCopyright = 4,
  SlotLegalTrademarks = 5,
  SlotOriginalFileName = 6,
  SlotProductName = 7,
  SlotProductVersion = 8,
  SlotSpecialBuild = 9,
  SlotPrivateBuild = 10,
  SlotComments = 11,
  SlotFixedFileVersion = 12,
  SlotDeviceName = 15,
  SlotDevTypeName = 17,
  SlotDevIDName = 18,
  SlotChName = 19,
  SlotChIDName = 20,
  SlotSlotName = 21,
  SlotSlotIDName = 22,
  SlotBitName = 23,
  SlotBitIDName = 24,
  SlotThirdSegName = 25,
  SlotThirdSegIDName = 26,
  SlotFourSegName = 27,
  SlotFourSegIDName = 28,
  SlotFiveSegName = 29,
  SlotFiveSegIDName = 30,
  SlotInstallDir = 31,
};

struct TfileInfo {
  std::string Text[kFileInfoSlots];
};

// Fills `info` for the library `fileName` (found as a library is found). True when the file
// has version data; the install directory is set either way. Throws kv::Error when the
// resource has no translation table or the registered install path is no string.
bool ReadFileInfo(const std::string& fileName, TfileInfo& info);

}  // namespace kv
