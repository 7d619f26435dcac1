// The edit: the wizard reads the document, and on confirmation the document rebuilds its copy
// from what the wizard reports and writes it over the caller's block.
#include <algorithm>
#include <cstring>

#include "base/ComPtr.h"
#include "base/CountedText.h"
#include "base/Error.h"
#include "model/Catalogue.h"
#include "model/ConstDef.h"
#include "platform/CodePage.h"
#include "platform/OleValues.h"
#include "wizard/Document.h"
#include "wizard/DocumentTexts.h"
#include "wizard/NumberText.h"
#include "wizard/ProtocolParams.h"

namespace kv {
namespace {

// The settings travel as a text of 501 code units holding the 1001 bytes; the last byte is 0.
constexpr size_t kSettingsUnits = (kCommSettingsSize + 1) / 2;

WideText SettingsUnits(const TPDB& pdb) {
  WideText units(kSettingsUnits, OleChar{0});
  std::memcpy(units.data(), pdb.CommSettings, kCommSettingsSize);
  return units;
}

void CopyExtraParamDef(TParamEntry& param, int index) {
  WriteCounted(param.Key, ReadCounted(ExtraParamDefs[index].Key));
  WriteCounted(param.Description, ReadCounted(ExtraParamDefs[index].Description));
}

// An entry number the wizard leaves unset (-1) or outside the list is skipped.
void ReadDevices(IWizard& wizard, TPDB& pdb) {
  std::memset(pdb.Devices, 0, sizeof pdb.Devices);
  const int32_t count = wizard.GetDeviceCount();
  for (int32_t i = 0; i < count; ++i) {
    int32_t entry = -1;
    OwnedBstr type;
    OwnedBstr address;
    wizard.GetDevice(i, &entry, type.Out(), address.Out());
    if (entry < 0 || entry >= kDeviceCount) continue;
    TDeviceEntry& device = pdb.Devices[entry];
    WriteCounted(device.TypeName, WideToAnsi(type.Text()));
    WriteCounted(device.Address, WideToAnsi(address.Text()));
    device.TypeIndex = static_cast<uint8_t>(DeviceTypeIndex(ReadCounted(device.TypeName)));
  }
}

// A parameter with none of the fixed keys belongs to an extra record only at index 4 to 9.
void ReadParams(IWizard& wizard, TPDB& pdb) {
  const int32_t count = wizard.GetParamCount();
  for (int32_t d = 0; d < count; ++d) {
    OwnedBstr key;
    OwnedBstr description;
    OwnedBstr value;
    wizard.GetParam(d, key.Out(), description.Out(), value.Out());
    const int fixed = FixedParamIndex(key.Text());
    if (fixed >= 0) {
      const auto number = ParseInteger(WideToAnsi(value.Text()));
      if (!number) throw Error("a protocol parameter value is no decimal integer");
      SetFixedParam(pdb, fixed, *number);
    } else if (d >= kFirstExtraParam && d < kFirstExtraParam + kExtraParamCount) {
      TParamEntry& param = pdb.ExtraParams[d - kFirstExtraParam];
      CopyExtraParamDef(param, d - kFirstExtraParam);
      WriteCounted(param.Value, WideToAnsi(value.Text()));
    }
  }
}

void ReadOptions(IWizard& wizard, TPDB& pdb) {
  Bool16 flags[3] = {kFalse16, kFalse16, kFalse16};
  wizard.GetOptions(&flags[0], &flags[1], &flags[2]);
  pdb.Option1 = flags[0] != 0 ? 1 : 0;
  pdb.Option2 = flags[1] != 0 ? 1 : 0;
  pdb.Option3 = flags[2] != 0 ? 1 : 0;
}

// A shorter text replaces only the start of the settings.
void ReadCommSettings(IWizard& wizard, TPDB& pdb) {
  OwnedBstr settings;
  wizard.GetCommSettings(settings.Out());
  pdb.CommHead = 0;
  const size_t bytes = std::min<size_t>(kCommSettingsSize, size_t{2} * BstrLength(settings.Get()));
  if (bytes > 0) std::memcpy(pdb.CommSettings, settings.Get(), bytes);
}

}  // namespace

void TDocument::LoadBlock(const TPDB& block) {
  std::memcpy(&pdb_, &block, sizeof pdb_);
  for (int k = 0; k < kExtraParamCount; ++k) CopyExtraParamDef(pdb_.ExtraParams[k], k);
}

int32_t TDocument::Edit(int32_t arg, TPDB& block) {
  LoadBlock(block);
  IDocument* const document = this;
  if (!wizardLib_ || !getWizardProc_) return kEditDeclined;
  // Released before the document goes, and with it the wizard library.
  ComPtr<IWizard> wizard;
  getWizardProc_(wizard.Out());
  if (!wizard) return kEditDeclined;

  const OwnedBstr library(AnsiToWide(std::string(kSettingsPageLibrary)));
  const OwnedBstr settings(SettingsUnits(pdb_));
  // Initialize's answer is not used: Execute alone says whether the edit goes on.
  wizard->Initialize(arg, document, library.Get(), settings.Get());
  if (wizard->Execute() == 0) return kEditDeclined;

  ReadDevices(*wizard.Get(), pdb_);
  ReadParams(*wizard.Get(), pdb_);
  ReadOptions(*wizard.Get(), pdb_);
  ReadCommSettings(*wizard.Get(), pdb_);
  std::memcpy(&block, &pdb_, sizeof pdb_);
  return kEditConfirmed;
}

}  // namespace kv
