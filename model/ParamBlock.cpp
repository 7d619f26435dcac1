// The parameter block's defaults and the check that clears stale device entries.
#include "model/ParamBlock.h"

#include <cstring>

#include "base/CountedText.h"
#include "model/Catalogue.h"
#include "model/ConstDef.h"
#include "model/SerialParam.h"

namespace kv {
namespace {

// Builds a parameter block of defaults and retires device entries whose stored name disagrees with
// their type index. The block is zeroed before its entries are filled, so this helper leaves
// TypeName to that zeroing. TypeIndex 0 marks an unused entry.
void FillDefaultEntry(TDeviceEntry& entry) {
  entry.TypeIndex = 0;
  entry.Reserved103 = 0;
  entry.Reserved104 = 0;
  entry.Setting109 = DefaultSetting109;
  entry.Setting111 = DefaultSetting111;
  entry.Setting107 = DefaultSetting107;
  entry.Setting105 = DefaultSetting105;
  std::memset(entry.Settings113, 0, sizeof entry.Settings113);
}

}  // namespace

void FillDefaultBlock(TPDB& block) {
  std::memset(&block, 0, sizeof block);
  block.Option1 = DefaultOption1;
  block.Option2 = DefaultOption2;
  block.Option3 = DefaultOption3;
  block.Reserved1016 = 0;
  block.Reserved1017 = 0;
  // Fills the head of CommSettings, where PortNameOf reads the port name back.
  std::memcpy(block.CommSettings, &DefaultSerialParam, sizeof DefaultSerialParam);
  std::memcpy(block.ExtraParams, ExtraParamDefs, sizeof block.ExtraParams);
  block.Interval = DefaultInterval;
  block.Timeout = static_cast<uint16_t>(DefaultTimeout);
  block.WriteRetry = DefaultWriteRetry;
  block.ReadRetry = DefaultReadRetry;
  for (TDeviceEntry& entry : block.Devices) FillDefaultEntry(entry);
}

void CheckDeviceEntries(TPDB& block) {
  for (TDeviceEntry& entry : block.Devices) {
    if (entry.TypeIndex == 0) continue;
    // A type index with no name in the list counts as a mismatch.
    const std::string expected = DeviceTypeName(entry.TypeIndex);
    // Without the empty test, an unknown index paired with an empty stored name would compare
    // equal and be kept.
    if (expected.empty() || expected != ReadCounted(entry.TypeName)) {
      // Only the name's length and the index are reset; the entry's settings keep their values.
      entry.TypeName.Length = 0;
      entry.TypeIndex = 0;
    }
  }
}

}  // namespace kv
