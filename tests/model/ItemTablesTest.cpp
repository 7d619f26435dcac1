// Every cell of the item tables and the template records the driver hands out, against a dump
// taken before the tables were generated from one row per item.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "base/Define.h"
#include "entry/ProcExport.h"
#include "event/LinkFrame.h"
#include "model/ExtDefine.h"
#include "model/oemDefin.h"

namespace kv {
namespace {

// Turns the tables into text, one line per cell, and compares the lines with golden listings kept
// in the tests. Each test fills a Dump in a fixed order, with the small formatters rendering
// bytes, doubles and ranges, and passes it to ExpectDump, which splits the golden text and
// compares by position. The order of the Cell calls is therefore part of the expected result, as
// is the exact formatting. A deliberate change to a table needs the same change in its listing,
// and a template change touches both the field listing and the record bytes.
std::string Hex(std::string_view bytes) {
  std::string text;
  char digits[4];
  for (const char c : bytes) {
    // The cast matters where char is signed: the byte B6 would otherwise widen to FFFFFFB6, and
    // the four-byte buffer would cut that to FFF. With it, two digits and the terminator fit.
    std::snprintf(digits, sizeof digits, "%02X", static_cast<unsigned char>(c));
    text += digits;
  }
  return text;
}

std::string Number(double value) {
  char text[32];
  // 17 significant digits are enough to tell any two different doubles apart, so a limit that is
  // off by its last bit still shows. The g format drops trailing zeros, which keeps whole values
  // short: 65535.0 prints as 65535.
  std::snprintf(text, sizeof text, "%.17g", value);
  return text;
}

// Appended piece by piece: GCC 12 at -O3 reads a literal added to a temporary string as an
// overlapping copy (-Wrestrict).
std::string Range(const TRange& range) {
  std::string text = "{";
  text += std::to_string(range.Min);
  text += ", ";
  text += std::to_string(range.Max);
  text += "}";
  return text;
}

// One line per cell: "Table[index] = value".
class Dump {
 public:
  // Nothing is sorted or merged: a repeated table and index gives a second line. Single values
  // such as kItemCount are entered with index 0 to keep the same line form. An empty value leaves
  // a line that ends in a blank after the equals sign.
  void Cell(const std::string& table, int index, const std::string& value) {
    lines_.push_back(table + "[" + std::to_string(index) + "] = " + value);
  }
  const std::vector<std::string>& Lines() const { return lines_; }

 private:
  // Kept in the order of the Cell calls, which ExpectDump relies on.
  std::vector<std::string> lines_;
};

// Skipping empty lines lets a golden text open with a line break right after the raw string's
// parenthesis. Other lines are kept exactly, trailing blanks included: "WriteCodes[1] = " must
// keep its last blank in the listing, or it no longer matches the cell.
std::vector<std::string> Lines(std::string_view text) {
  std::vector<std::string> lines;
  std::istringstream in{std::string(text)};
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) lines.push_back(line);
  return lines;
}

// Lines are paired by position, not by cell name, so one added or missing cell makes the lines
// after it differ too; the first mismatch reported is the one to look at.
void ExpectDump(const Dump& dump, std::string_view golden) {
  const std::vector<std::string> expected = Lines(golden);
  const std::vector<std::string>& actual = dump.Lines();
  // Running to the longer of the two lists makes a surplus or a shortage fail as well, with
  // "(none)" standing on the shorter side.
  for (size_t i = 0; i < std::max(expected.size(), actual.size()); ++i) {
    const std::string want = i < expected.size() ? expected[i] : "(none)";
    const std::string got = i < actual.size() ? actual[i] : "(none)";
    // A non-fatal check, so one run reports all differences. The number counts non-empty golden
    // lines from 1 and is not a line of the source file.
    EXPECT_EQ(got, want) << "line " << i + 1;
  }
}

TEST(ItemTables, CatalogueCellsAreUnchanged) {
  Dump dump;
  // The count goes first, so a new or removed item shows up as a change of size before the shifted
  // cells that follow.
  dump.Cell("kItemCount", 0, std::to_string(kItemCount));
  for (int i = 0; i < kItemCount; ++i) {
    dump.Cell("ItemNames", i, std::string(ItemNames[i]));
    dump.Cell("ReadCodes", i, std::string(ReadCodes[i]));
    dump.Cell("WriteCodes", i, std::string(WriteCodes[i]));
    dump.Cell("WriteDigits", i, std::to_string(WriteDigits[i]));
    dump.Cell("BlockSizes", i, std::to_string(BlockSizes[i]));
    dump.Cell("ItemFlags", i, ItemFlags[i] ? "true" : "false");
  }
  // Items are grouped by index, six cells each. Empty codes are real values here: FRE_OUTPUT has
  // no write code and zero write digits, while FRE_SET has no read code.
  ExpectDump(dump, R"(
kItemCount[0] = 8
ItemNames[0] = MODE
ReadCodes[0] = 7B
WriteCodes[0] = FB
WriteDigits[0] = 4
BlockSizes[0] = 1
ItemFlags[0] = true
ItemNames[1] = FRE_OUTPUT
ReadCodes[1] = 6F
WriteCodes[1] = 
WriteDigits[1] = 0
BlockSizes[1] = 1
ItemFlags[1] = true
ItemNames[2] = CUR_OUTPUT
ReadCodes[2] = 70
WriteCodes[2] = 
WriteDigits[2] = 0
BlockSizes[2] = 1
ItemFlags[2] = true
ItemNames[3] = VOL_OUTPUT
ReadCodes[3] = 71
WriteCodes[3] = 
WriteDigits[3] = 0
BlockSizes[3] = 1
ItemFlags[3] = true
ItemNames[4] = FRE_SET
ReadCodes[4] = 
WriteCodes[4] = EE
WriteDigits[4] = 4
BlockSizes[4] = 1
ItemFlags[4] = true
ItemNames[5] = ALM
ReadCodes[5] = 74
WriteCodes[5] = 
WriteDigits[5] = 0
BlockSizes[5] = 1
ItemFlags[5] = true
ItemNames[6] = POWER
ReadCodes[6] = 
WriteCodes[6] = FA
WriteDigits[6] = 2
BlockSizes[6] = 1
ItemFlags[6] = true
ItemNames[7] = STS
ReadCodes[7] = 7A
WriteCodes[7] = 
WriteDigits[7] = 0
BlockSizes[7] = 1
ItemFlags[7] = true
)");
}

TEST(ItemTables, RangeCellsAreUnchanged) {
  Dump dump;
  // The flat array is walked to its real size, so a change in its length fails too. Its 48 cells
  // are 3 device types by 8 items by 2 levels, with the level changing fastest. Cell 30 is 1 * 16
  // + 7 * 2 + 0: the second type, STS, level 0, with the range {0, 7}.
  for (size_t i = 0; i < SubAddressRanges.size(); ++i)
    dump.Cell("SubAddressRanges", static_cast<int>(i), Range(SubAddressRanges[i]));
  for (int i = 0; i < kLevelCount; ++i)
    dump.Cell("SubAddressHex", i, SubAddressHex[i] ? "true" : "false");
  for (int i = 0; i < kDeviceTypeCount; ++i)
    dump.Cell("DeviceAddressRanges", i, Range(DeviceAddressRanges[i]));
  dump.Cell("DeviceAddressHex", 0, DeviceAddressHex ? "true" : "false");
  // The same 16 cells repeat for the three device types, and the odd indices, which are level 1,
  // all hold {-1, -1}. A range changed for one type alone would also break the equality that the
  // catalogue tests demand.
  ExpectDump(dump, R"(
SubAddressRanges[0] = {0, 0}
SubAddressRanges[1] = {-1, -1}
SubAddressRanges[2] = {0, 0}
SubAddressRanges[3] = {-1, -1}
SubAddressRanges[4] = {0, 0}
SubAddressRanges[5] = {-1, -1}
SubAddressRanges[6] = {0, 0}
SubAddressRanges[7] = {-1, -1}
SubAddressRanges[8] = {0, 0}
SubAddressRanges[9] = {-1, -1}
SubAddressRanges[10] = {0, 1}
SubAddressRanges[11] = {-1, -1}
SubAddressRanges[12] = {0, 0}
SubAddressRanges[13] = {-1, -1}
SubAddressRanges[14] = {0, 7}
SubAddressRanges[15] = {-1, -1}
SubAddressRanges[16] = {0, 0}
SubAddressRanges[17] = {-1, -1}
SubAddressRanges[18] = {0, 0}
SubAddressRanges[19] = {-1, -1}
SubAddressRanges[20] = {0, 0}
SubAddressRanges[21] = {-1, -1}
SubAddressRanges[22] = {0, 0}
SubAddressRanges[23] = {-1, -1}
SubAddressRanges[24] = {0, 0}
SubAddressRanges[25] = {-1, -1}
SubAddressRanges[26] = {0, 1}
SubAddressRanges[27] = {-1, -1}
SubAddressRanges[28] = {0, 0}
SubAddressRanges[29] = {-1, -1}
SubAddressRanges[30] = {0, 7}
SubAddressRanges[31] = {-1, -1}
SubAddressRanges[32] = {0, 0}
SubAddressRanges[33] = {-1, -1}
SubAddressRanges[34] = {0, 0}
SubAddressRanges[35] = {-1, -1}
SubAddressRanges[36] = {0, 0}
SubAddressRanges[37] = {-1, -1}
SubAddressRanges[38] = {0, 0}
SubAddressRanges[39] = {-1, -1}
SubAddressRanges[40] = {0, 0}
SubAddressRanges[41] = {-1, -1}
SubAddressRanges[42] = {0, 1}
SubAddressRanges[43] = {-1, -1}
SubAddressRanges[44] = {0, 0}
SubAddressRanges[45] = {-1, -1}
SubAddressRanges[46] = {0, 7}
SubAddressRanges[47] = {-1, -1}
SubAddressHex[0] = false
SubAddressHex[1] = false
DeviceAddressRanges[0] = {0, 255}
DeviceAddressRanges[1] = {0, 255}
DeviceAddressRanges[2] = {0, 255}
DeviceAddressHex[0] = false
)");
}

TEST(ItemTables, TemplateCellsAreUnchanged) {
  Dump dump;
  // This count takes in the two link-status templates after the items, so the listing has ten
  // records rather than eight.
  for (int i = 0; i < kTagTemplateCount; ++i) {
    const TTagTemplateDef& row = TagTemplates[i];
    dump.Cell("TagTemplates.Name", i, std::string(row.Name));
    // The descriptions hold code page 936 bytes. Shown as hex they keep the listing plain ASCII
    // and independent of the encoding of this source file.
    dump.Cell("TagTemplates.Description", i, Hex(row.Description));
    dump.Cell("TagTemplates.DataKind", i, std::to_string(row.DataKind));
    dump.Cell("TagTemplates.Access", i, std::to_string(row.Access));
    dump.Cell("TagTemplates.MaxValue", i, Number(row.MaxValue));
    dump.Cell("TagTemplates.MinValue", i, Number(row.MinValue));
  }
  // Access appears as its number: 2 for MODE, which has both codes, 1 for the write-only FRE_SET
  // and POWER, and 0 for the templates that are just read.
  ExpectDump(dump, R"(
TagTemplates.Name[0] = MODE
TagTemplates.Description[0] = B6C1C8A17CC9E8D6C3B2D9D7F7C4A3CABD
TagTemplates.DataKind[0] = 0
TagTemplates.Access[0] = 2
TagTemplates.MaxValue[0] = 65535
TagTemplates.MinValue[0] = 0
TagTemplates.Name[1] = FRE_OUTPUT
TagTemplates.Description[1] = B6C1C8A1CAE4B3F6C6B5C2CA
TagTemplates.DataKind[1] = 0
TagTemplates.Access[1] = 0
TagTemplates.MaxValue[1] = 65535
TagTemplates.MinValue[1] = 0
TagTemplates.Name[2] = CUR_OUTPUT
TagTemplates.Description[2] = B6C1C8A1CAE4B3F6B5E7C1F7
TagTemplates.DataKind[2] = 0
TagTemplates.Access[2] = 0
TagTemplates.MaxValue[2] = 65535
TagTemplates.MinValue[2] = 0
TagTemplates.Name[3] = VOL_OUTPUT
TagTemplates.Description[3] = B6C1C8A1CAE4B3F6B5E7D1B9
TagTemplates.DataKind[3] = 0
TagTemplates.Access[3] = 0
TagTemplates.MaxValue[3] = 65535
TagTemplates.MinValue[3] = 0
TagTemplates.Name[4] = FRE_SET
TagTemplates.Description[4] = C9E8B6A8C6B5C2CA
TagTemplates.DataKind[4] = 0
TagTemplates.Access[4] = 1
TagTemplates.MaxValue[4] = 65535
TagTemplates.MinValue[4] = 0
TagTemplates.Name[5] = ALM
TagTemplates.Description[5] = B6C1C8A1B1A8BEAFD0C5CFA2
TagTemplates.DataKind[5] = 0
TagTemplates.Access[5] = 0
TagTemplates.MaxValue[5] = 255
TagTemplates.MinValue[5] = 0
TagTemplates.Name[6] = POWER
TagTemplates.Description[6] = C6F4CDA3BFD8D6C6
TagTemplates.DataKind[6] = 0
TagTemplates.Access[6] = 1
TagTemplates.MaxValue[6] = 2
TagTemplates.MinValue[6] = 0
TagTemplates.Name[7] = STS
TagTemplates.Description[7] = B6C1C8A1B1E4C6B5C6F7D7B4CCAC
TagTemplates.DataKind[7] = 1
TagTemplates.Access[7] = 0
TagTemplates.MaxValue[7] = 1
TagTemplates.MinValue[7] = 0
TagTemplates.Name[8] = COMMLINK
TagTemplates.Description[8] = D7DCCFDFCFDFC2B7CDA8D1B6D7B4BFF6
TagTemplates.DataKind[8] = 0
TagTemplates.Access[8] = 0
TagTemplates.MaxValue[8] = 5
TagTemplates.MinValue[8] = 0
TagTemplates.Name[9] = DEVICELINK
TagTemplates.Description[9] = B8F7D7D3C9E8B1B8CFDFC2B7CDA8D1B6D7B4BFF6
TagTemplates.DataKind[9] = 0
TagTemplates.Access[9] = 0
TagTemplates.MaxValue[9] = 5
TagTemplates.MinValue[9] = 0
)");
}

// The records as GetTagAddrList writes them into a zeroed buffer, byte for byte.
TEST(ItemTables, TemplateRecordBytesAreUnchanged) {
  std::vector<TTagTemplate> buffer(kTagTemplateCount);
  // Zeroing comes first because GetTagAddrList leaves the bytes after a counted text, and two
  // bytes of each record, as it found them. Without a known fill the byte comparison would have no
  // fixed result.
  std::memset(buffer.data(), 0, buffer.size() * sizeof(TTagTemplate));
  int32_t count = kTagTemplateCount;
  GetTagAddrList(0, &count, buffer.data());
  // Fatal on purpose: the loop below reads the full number of records, which means little if fewer
  // were delivered.
  ASSERT_EQ(count, kTagTemplateCount);
  Dump dump;
  for (int i = 0; i < kTagTemplateCount; ++i) {
    const TTagTemplate& record = buffer[static_cast<size_t>(i)];
    // Looking at the record as raw bytes checks the layout a host sees, field offsets and packing
    // included, which comparing fields by name would not reveal.
    const std::string_view bytes(reinterpret_cast<const char*>(&record), sizeof(TTagTemplate));
    // The counted texts are shown up to their length; the zeroed rest is checked as a whole.
    const size_t nameEnd = 1 + record.Name.Length;
    // The offsets assume that Name is the first field and Description follows it with no gap; a
    // field put before or between them needs this arithmetic changed.
    const size_t descriptionStart = sizeof(record.Name);
    const size_t descriptionEnd = descriptionStart + 1 + record.Description.Length;
    // The tail starts after the full description field, not after its text, so it has the same
    // offset in each record.
    const size_t tailStart = descriptionStart + sizeof(record.Description);
    dump.Cell("Record.Name", i, Hex(bytes.substr(0, nameEnd)));
    dump.Cell("Record.Description", i,
              Hex(bytes.substr(descriptionStart, descriptionEnd - descriptionStart)));
    dump.Cell("Record.Tail", i, Hex(bytes.substr(tailStart)));
    // The unused ends of both text fields are left out of the dump, so they are joined here and
    // must be all zero; a stray byte written there would otherwise go unnoticed.
    const std::string rest = std::string(bytes.substr(nameEnd, descriptionStart - nameEnd)) +
                             std::string(bytes.substr(descriptionEnd, tailStart - descriptionEnd));
    EXPECT_EQ(rest.find_first_not_of('\0'), std::string::npos) << "record " << i;
  }
  // In MODE's tail, 00 is the data kind and 02 the access, two bytes stay zero, and
  // 00000000E0FFEF40 is the double 65535 with its low byte first. The remaining bytes are the zero
  // minimum and reserved value. The listing thus holds for a little-endian machine.
  ExpectDump(dump, R"(
Record.Name[0] = 044D4F4445
Record.Description[0] = 11B6C1C8A17CC9E8D6C3B2D9D7F7C4A3CABD
Record.Tail[0] = 0002000000000000E0FFEF40000000000000000000000000
Record.Name[1] = 0A4652455F4F5554505554
Record.Description[1] = 0CB6C1C8A1CAE4B3F6C6B5C2CA
Record.Tail[1] = 0000000000000000E0FFEF40000000000000000000000000
Record.Name[2] = 0A4355525F4F5554505554
Record.Description[2] = 0CB6C1C8A1CAE4B3F6B5E7C1F7
Record.Tail[2] = 0000000000000000E0FFEF40000000000000000000000000
Record.Name[3] = 0A564F4C5F4F5554505554
Record.Description[3] = 0CB6C1C8A1CAE4B3F6B5E7D1B9
Record.Tail[3] = 0000000000000000E0FFEF40000000000000000000000000
Record.Name[4] = 074652455F534554
Record.Description[4] = 08C9E8B6A8C6B5C2CA
Record.Tail[4] = 0001000000000000E0FFEF40000000000000000000000000
Record.Name[5] = 03414C4D
Record.Description[5] = 0CB6C1C8A1B1A8BEAFD0C5CFA2
Record.Tail[5] = 000000000000000000E06F40000000000000000000000000
Record.Name[6] = 05504F574552
Record.Description[6] = 08C6F4CDA3BFD8D6C6
Record.Tail[6] = 000100000000000000000040000000000000000000000000
Record.Name[7] = 03535453
Record.Description[7] = 0EB6C1C8A1B1E4C6B5C6F7D7B4CCAC
Record.Tail[7] = 01000000000000000000F03F000000000000000000000000
Record.Name[8] = 08434F4D4D4C494E4B
Record.Description[8] = 10D7DCCFDFCFDFC2B7CDA8D1B6D7B4BFF6
Record.Tail[8] = 000000000000000000001440000000000000000000000000
Record.Name[9] = 0A4445564943454C494E4B
Record.Description[9] = 14B8F7D7D3C9E8B1B8CFDFC2B7CDA8D1B6D7B4BFF6
Record.Tail[9] = 000000000000000000001440000000000000000000000000
)");
}

TEST(ItemTables, ReplyCellsAreUnchanged) {
  Dump dump;
  // There is one reply row per item, those without a read code included, and the item cell must
  // equal the row's own index; a reordered table fails on it.
  for (int i = 0; i < kItemCount; ++i) {
    dump.Cell("kItemReplies.item", i, std::to_string(kItemReplies[i].item));
    dump.Cell("kItemReplies.digits", i, std::to_string(kItemReplies[i].digits));
    dump.Cell("kItemReplies.field", i, std::to_string(kItemReplies[i].field));
  }
  // Most rows share 4 digits and field 0. The exceptions are ALM with field 1, POWER with field 3,
  // and STS with 2 digits and field 2.
  ExpectDump(dump, R"(
kItemReplies.item[0] = 0
kItemReplies.digits[0] = 4
kItemReplies.field[0] = 0
kItemReplies.item[1] = 1
kItemReplies.digits[1] = 4
kItemReplies.field[1] = 0
kItemReplies.item[2] = 2
kItemReplies.digits[2] = 4
kItemReplies.field[2] = 0
kItemReplies.item[3] = 3
kItemReplies.digits[3] = 4
kItemReplies.field[3] = 0
kItemReplies.item[4] = 4
kItemReplies.digits[4] = 4
kItemReplies.field[4] = 0
kItemReplies.item[5] = 5
kItemReplies.digits[5] = 4
kItemReplies.field[5] = 1
kItemReplies.item[6] = 6
kItemReplies.digits[6] = 4
kItemReplies.field[6] = 3
kItemReplies.item[7] = 7
kItemReplies.digits[7] = 2
kItemReplies.field[7] = 2
)");
}

}  // namespace
}  // namespace kv
