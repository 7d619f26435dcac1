// Tests of the device types, the tag templates and the sub-address ranges.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "base/CountedText.h"
#include "entry/ProcExport.h"
#include "model/Catalogue.h"
#include "model/ExtDefine.h"
#include "model/oemDefin.h"

namespace kv {
namespace {

// The templates of the link-status tags follow those of the items.
constexpr int kCommLinkTemplate = kItemCount;
// With eight items these two rows are 8 and 9, the last of the ten templates.
constexpr int kDeviceLinkTemplate = kItemCount + 1;
// Not a possible table index, so a case can use it to say that the lookup must return null.
constexpr int kNoTemplate = -1;

TEST(DeviceTypes, NameAndIndexRoundTrip) {
  EXPECT_EQ(DeviceTypeName(DeviceTypeF500),
            "\xC8\xFD\xC1\xE2"
            "F500\xCF\xB5\xC1\xD0");
  // Each listed type must map to a name that maps back to the same index, which also means that no
  // two types may share a name.
  for (uint8_t i = DeviceTypeA500; i <= DeviceTypeF500; ++i)
    EXPECT_EQ(DeviceTypeIndex(DeviceTypeName(i)), i);
}

TEST(DeviceTypes, IndexOfOtherNamesIsZero) {
  struct Case {
    const char* name;
    std::string text;
    int expected;
  };
  // The first row is a control that must match; the others change one detail each. Matching is
  // exact on bytes: case counts, blanks are not trimmed, and a text that ends in the middle of a
  // two-byte character gives no type instead of an error.
  const Case cases[] = {
      {"E500",
       "\xC8\xFD\xC1\xE2"
       "E500\xCF\xB5\xC1\xD0",
       DeviceTypeE500},
      {"lower-case e",
       "\xC8\xFD\xC1\xE2"
       "e500\xCF\xB5\xC1\xD0",
       DeviceTypeNone},
      {"empty", "", DeviceTypeNone},
      {"trailing blank",
       "\xC8\xFD\xC1\xE2"
       "E500\xCF\xB5\xC1\xD0 ",
       DeviceTypeNone},
      {"broken double byte", "\xC8\xFD\xC1", DeviceTypeNone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DeviceTypeIndex(c.text), c.expected);
  }
}

TEST(DeviceTypes, NameOutsideTheListIsEmpty) {
  EXPECT_EQ(DeviceTypeName(DeviceTypeNone), "");
  EXPECT_EQ(DeviceTypeName(DeviceTypeF500 + 1), "");
}

TEST(TagTemplates, FindByName) {
  struct Case {
    const char* query;
    int expected;
  };
  // Unlike device type names, tag names match in either case. Blanks still count, so " ALM" and
  // "ALM " find nothing, and the two link-status tags are found in the same way as items.
  const Case cases[] = {
      {"sts", ItemSts},
      {"ALM", ItemAlm},
      {" ALM", kNoTemplate},
      {"ALM ", kNoTemplate},
      {"Mode", ItemMode},
      {"commlink", kCommLinkTemplate},
      {"DEVICELINK", kDeviceLinkTemplate},
      {"XYZ", kNoTemplate},
      {"", kNoTemplate},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.query);
    // A hit is checked by address below: the result must point into TagTemplates itself, not at a
    // copy.
    const TTagTemplateDef* found = FindTagTemplate(c.query);
    if (c.expected == kNoTemplate)
      EXPECT_EQ(found, nullptr);
    else
      EXPECT_EQ(found, &TagTemplates[c.expected]);
  }
}

TEST(TagTemplates, AccessAgreesWithTheCodeTables) {
  for (int i = 0; i < kItemCount; ++i) {
    SCOPED_TRACE(ItemNames[i]);
    EXPECT_EQ(TagTemplates[i].Name, ItemNames[i]);
    // Access is derived from which command codes exist. MODE has both and is read-write, FRE_SET
    // has just a write code, FRE_OUTPUT just a read code. The loop stops at kItemCount because the
    // link-status templates after it belong to no item.
    const bool reads = !ReadCodes[i].empty();
    const bool writes = !WriteCodes[i].empty();
    EXPECT_EQ(TagTemplates[i].Access, reads && writes ? AccessReadWrite
                                      : writes        ? AccessWrite
                                                      : AccessRead);
    // A write code and a digit count must come together; changing one table without the other
    // fails here.
    EXPECT_EQ(WriteDigits[i] != 0, writes);
  }
}

TEST(TagTemplates, NullBufferAsksForTheCount) {
  // An odd starting value shows that with a null buffer the count is purely an output: it is
  // overwritten, not used as a limit.
  int32_t count = -77;
  GetTagAddrList(0, &count, nullptr);
  EXPECT_EQ(count, 10);
  GetTagAddrList(0, nullptr, nullptr);  // no count cell: nothing happens
}

TEST(TagTemplates, CopiesAsManyAsAskedAndNoMore) {
  // Ten records are the whole table; the two extra ones are guards that show a write past its end.
  std::vector<TTagTemplate> buffer(12);
  std::memset(buffer.data(), 0xAB, buffer.size() * sizeof(TTagTemplate));
  int32_t count = 3;
  GetTagAddrList(0, &count, buffer.data());
  EXPECT_EQ(count, 3);
  EXPECT_EQ(ReadCounted(buffer[0].Name), "MODE");
  EXPECT_EQ(ReadCounted(buffer[1].Name), "FRE_OUTPUT");
  EXPECT_EQ(ReadCounted(buffer[2].Name), "CUR_OUTPUT");
  // Bytes past the counted text and the two unwritten bytes keep the caller's values.
  EXPECT_EQ(static_cast<unsigned char>(buffer[0].Name.Text[4]), 0xAB);
  EXPECT_EQ(buffer[0].NotWritten[0], 0xAB);
  // The first byte of the fourth record still has the fill pattern, so the copy stopped at the
  // three asked for.
  EXPECT_EQ(buffer[3].Name.Length, 0xAB);

  count = 50;  // more than the table holds: ten records at most
  GetTagAddrList(0, &count, buffer.data());
  EXPECT_EQ(ReadCounted(buffer[kDeviceLinkTemplate].Name), "DEVICELINK");
  EXPECT_EQ(buffer[10].Name.Length, 0xAB);

  count = 0;
  // The earlier calls left the length 4 of "MODE" here, so the pattern is put back to make a write
  // visible. A count of zero copies nothing; it does not mean all.
  buffer[0].Name.Length = 0xAB;
  GetTagAddrList(0, &count, buffer.data());
  EXPECT_EQ(buffer[0].Name.Length, 0xAB);
}

TEST(TagTemplates, RecordFieldsOfSts) {
  std::vector<TTagTemplate> buffer(10);
  int32_t count = 10;
  GetTagAddrList(0, &count, buffer.data());
  const TTagTemplate& sts = buffer[ItemSts];
  // Packed fields are copied out before comparing: references to them would be misaligned.
  const double stsMax = sts.MaxValue, stsMin = sts.MinValue;
  const double almMax = buffer[ItemAlm].MaxValue, powerMax = buffer[ItemPower].MaxValue;
  const double linkMax = buffer[kDeviceLinkTemplate].MaxValue;
  const int32_t reserved = sts.Reserved;
  EXPECT_EQ(sts.DataKind, 1);
  EXPECT_EQ(sts.Access, AccessRead);
  EXPECT_EQ(stsMax, 1.0);
  EXPECT_EQ(stsMin, 0.0);
  EXPECT_EQ(reserved, 0);
  EXPECT_EQ(ReadCounted(sts.Description),
            "\xB6\xC1\xC8\xA1\xB1\xE4\xC6\xB5\xC6\xF7\xD7\xB4\xCC\xAC");
  EXPECT_EQ(almMax, 255.0);
  EXPECT_EQ(powerMax, 2.0);
  EXPECT_EQ(linkMax, 5.0);
}

TEST(SubAddressRanges, SameForEveryDeviceType) {
  for (int item = 0; item < kItemCount; ++item)
    for (int level = 0; level < kLevelCount; ++level)
      for (int type = DeviceTypeE500; type <= DeviceTypeF500; ++type) {
        // The first type is the reference, so the loop over types starts at the second.
        const TRange& first = SubAddressRange(DeviceTypeA500, item, level);
        EXPECT_EQ(SubAddressRange(type, item, level).Min, first.Min);
        EXPECT_EQ(SubAddressRange(type, item, level).Max, first.Max);
      }
  EXPECT_EQ(SubAddressRange(DeviceTypeA500, ItemAlm, 0).Max, 1);
  EXPECT_EQ(SubAddressRange(DeviceTypeE500, ItemSts, 0).Max, 7);
  // Level 1 holds -1 for both bounds, in contrast to level 0, whose ranges start at 0.
  EXPECT_EQ(SubAddressRange(DeviceTypeF500, ItemMode, 1).Min, -1);
  // Each index is pushed one past its end on its own. In a flat table ordered by type, item and
  // level, a bad item or level could still land on another entry: level 2 of MODE would be level 0
  // of FRE_OUTPUT. A check of the combined index alone would miss that.
  EXPECT_THROW(SubAddressRange(DeviceTypeF500 + 1, ItemMode, 0), std::out_of_range);
  EXPECT_THROW(SubAddressRange(DeviceTypeA500, kItemCount, 0), std::out_of_range);
  EXPECT_THROW(SubAddressRange(DeviceTypeA500, ItemMode, kLevelCount), std::out_of_range);
}

}  // namespace
}  // namespace kv
