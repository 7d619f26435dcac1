// Units and quality of tags in words.
#include "serve/http/TagUnits.h"

#include "serve/gateway/PointTable.h"
#include "values/TagFormat.h"

namespace kvhost {

// Finds a tag's divisor and unit by looking up the item of its address in kPoints, picks the tags
// a trend keeps, and puts quality codes in words.
TagUnit UnitOf(const KvTagRecord& record) {
  const std::string item = ItemOf(record.address);
  for (const PointDef& point : kPoints)
    if (item == point.item) return {point.divisor, point.unit};
  // An item not in kPoints gets divisor 1 and no unit, so dividing leaves the raw value as it is.
  return {};
}

bool Trended(const KvTagRecord& record) {
  // Access 1 is a write-only item, which has no value read back to plot.
  if (record.isBoolean != 0 || record.access == 1 || record.access < 0) return false;
  const std::string item = ItemOf(record.address);
  return item == "FRE_OUTPUT" || item == "CUR_OUTPUT" || item == "VOL_OUTPUT";
}

const char* QualityText(int32_t quality) {
  switch (quality) {
    case KV_QUALITY_GOOD:
      return "good";
    case KV_QUALITY_BAD:
      return "bad: the last transaction failed; the value is the last good one";
    case KV_QUALITY_NOT_READ:
      return "not read yet";
    case KV_QUALITY_INVALID:
      return "invalid: the driver refused the tag's address";
    case KV_QUALITY_OUT_OF_SERVICE:
      return "out of service: its inverter or the line is switched off";
    default:
      return "unknown";
  }
}

}  // namespace kvhost
