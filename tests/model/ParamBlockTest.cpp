// Tests of the parameter block's defaults and the check of its device entries.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "base/CountedText.h"
#include "entry/ProcExport.h"
#include "model/ParamBlock.h"
#include "support/BlockFixture.h"

namespace kv {
namespace {

// Checks which bytes FullPDB writes into a TPDB and how CheckDeviceEntries treats device entries
// whose type index and type name disagree. Blocks are compared as raw bytes, so a change in a
// field that no expectation names still fails a test. The device tests start from a default block,
// put entries in use through the fixture, spoil some of them and compare the block with a copy
// taken before the call. The last test covers the counted text fields that hold the names and
// addresses.
std::vector<unsigned char> Bytes(const TPDB& block) {
  const auto* p = reinterpret_cast<const unsigned char*>(&block);
  return {p, p + sizeof block};
}

TEST(ParamBlock, ExportReportsTheBlockSize) {
  EXPECT_EQ(GetPDBLen(), 56227);
}

TEST(ParamBlock, DefaultsAreExactlyTheListedBytes) {
  // A fill of 0x00 alone would hide a byte that FullPDB leaves unwritten. With 0x5A or 0xFF
  // underneath, such a byte keeps the fill and differs from the expected value, zeros included.
  for (unsigned char fill : {0x00, 0x5A, 0xFF}) {
    SCOPED_TRACE(fill);
    std::vector<unsigned char> bytes(sizeof(TPDB), fill);
    FullPDB(bytes.data());

    std::vector<unsigned char> expected(sizeof(TPDB), 0);
    const unsigned char head[] = {0, 4, 'C', 'O', 'M', '1'};
    std::memcpy(expected.data(), head, sizeof head);
    expected[12] = 8;
    expected[13] = 4;
    expected[16] = 4;
    expected[1002] = 1;
    expected[1010] = 0xF4;
    expected[1011] = 0x01;
    expected[1012] = 0x0A;
    for (int i = 0; i < kDeviceCount; ++i) {
      // Entries are 213 bytes apart and start at byte 1021, so entry 2 begins at 1021 + 426 = 1447
      // and its first non-zero byte is at 1552.
      const size_t entry = 1021 + 213 * static_cast<size_t>(i);
      expected[entry + 105] = 80;
      expected[entry + 107] = 32;
      expected[entry + 109] = 8;
      expected[entry + 111] = 49;
    }
    EXPECT_EQ(bytes, expected);
    size_t nonZero = 0;
    for (unsigned char b : bytes) nonZero += b != 0;
    // Twelve non-zero bytes lie outside the entries and four in each of the 256 entries: 12 + 4 *
    // 256 = 1036. The count also guards the expected array itself, for instance against entries
    // that overlap.
    EXPECT_EQ(nonZero, 1036u);
  }
}

TEST(ParamBlock, NullBlockIsIgnored) {
  // There is nothing to compare; the test passes when the call returns without touching memory.
  FullPDB(nullptr);
}

TEST(CheckDeviceEntries, ClearsOnlyMismatchedEntries) {
  auto block = test::DefaultBlock();
  test::UseEntry(*block, 0, DeviceTypeA500, "3");
  test::UseEntry(*block, 7, DeviceTypeE500, "12");
  WriteCounted(block->Devices[7].TypeName, DeviceTypeNamesAnsi[0]);  // type 1's name
  const auto before = *block;

  CheckDeviceEntries(*block);

  EXPECT_EQ(block->Devices[7].TypeIndex, DeviceTypeNone);
  EXPECT_EQ(block->Devices[7].TypeName.Length, 0);
  EXPECT_EQ(ReadCounted(block->Devices[7].Address), "12");
  // Nothing else in the entry or the block changed.
  auto expected = before;
  expected.Devices[7].TypeIndex = DeviceTypeNone;
  // Only the length byte is cleared. The old name characters stay in the field, and the byte
  // comparison below depends on that.
  expected.Devices[7].TypeName.Length = 0;
  EXPECT_EQ(Bytes(*block), Bytes(expected));
}

TEST(CheckDeviceEntries, LeavesMatchingAndUnusedEntriesAlone) {
  auto block = test::DefaultBlock();
  // Multiplying by ten gives each type a slot of its own, so the types are checked together in one
  // block.
  for (uint8_t type = DeviceTypeA500; type <= DeviceTypeF500; ++type)
    test::UseEntry(*block, type * 10, type, "1");
  WriteCounted(block->Devices[200].TypeName, "not a type");  // unused: never checked
  const auto before = Bytes(*block);
  CheckDeviceEntries(*block);
  EXPECT_EQ(Bytes(*block), before);
}

TEST(CheckDeviceEntries, TreatsUnknownTypeIndexAndOverlongNameAsMismatch) {
  struct Case {
    const char* name;
    uint8_t typeIndex;
    uint8_t nameLength;
  };
  // An index outside the list has no name to compare with, so it must count as a mismatch before
  // any table lookup, and an empty name must not pass as equal. In the last row the index is valid
  // and only the length is wrong.
  const Case cases[] = {
      {"type index above the list", DeviceTypeF500 + 1, 12},
      {"type index above the list, empty name", DeviceTypeF500 + 1, 0},
      {"type index 255", 255, 12},
      {"length byte beyond the field", DeviceTypeA500, 200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto block = test::DefaultBlock();
    test::UseEntry(*block, 3, DeviceTypeA500, "9");
    block->Devices[3].TypeIndex = c.typeIndex;
    block->Devices[3].TypeName.Length = c.nameLength;
    CheckDeviceEntries(*block);
    EXPECT_EQ(block->Devices[3].TypeIndex, DeviceTypeNone);
    EXPECT_EQ(block->Devices[3].TypeName.Length, 0);
  }
}

TEST(CountedText, ReadsNoMoreThanTheField) {
  TCountedText<4> field{};
  std::memcpy(field.Text, "ABCD", 4);
  // The length claims 9 characters in a field of 4, so the read has to stop at 4. Writing six
  // characters is cut the same way, and the stored length is that of the cut text.
  field.Length = 9;
  EXPECT_EQ(ReadCounted(field), "ABCD");
  WriteCounted(field, "123456");
  EXPECT_EQ(field.Length, 4);
  EXPECT_EQ(ReadCounted(field), "1234");
}

}  // namespace
}  // namespace kv
