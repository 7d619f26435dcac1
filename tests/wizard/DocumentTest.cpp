// Tests of the configuration document's answers and the wizard's number reader.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "base/CountedText.h"
#include "platform/CodePage.h"
#include "platform/OleValues.h"
#include "support/BlockFixture.h"
#include "support/ScratchRegistry.h"
#include "wizard/Document.h"
#include "wizard/NumberText.h"

namespace kv {
namespace {

using test::W;

// Asks the configuration document the questions a wizard would put to it, and checks the reader
// that turns text into integers. A test first shapes the block, then Load hands it to the
// document, and the answers arrive through out cells. Two conventions stand side by side: the
// queries for devices, type names and parameters answer -1 for found and 0 for not found, while
// the address check, the options and the longer texts answer 0 for success. Out cells often start
// with odd values, so that a cell the document did not write is noticed.
class DocumentTest : public ::testing::Test {
 protected:
  // Called after the test has finished changing the block, so that the document sees those
  // changes.
  void Load() { document->LoadBlock(*block); }

  std::unique_ptr<TDocument> document = std::make_unique<TDocument>();
  std::unique_ptr<TPDB> block = test::DefaultBlock();
};

TEST_F(DocumentTest, AnswersForItsOwnIdentifiersAndCountsNoReferences) {
  IDocument* const self = document.get();
  void* object = nullptr;
  EXPECT_EQ(self->QueryInterface(kIDocumentId, &object), 0);
  EXPECT_EQ(object, self);
  // Cleared so that the second query cannot pass on the pointer left by the first.
  object = nullptr;
  EXPECT_EQ(self->QueryInterface(kIUnknownId, &object), 0);
  EXPECT_EQ(object, self);
  const Guid other = {0x1FC45855, 0xD795, 0x4C9A, {0xAA, 0x9F, 0xC4, 0xE0, 0x33, 0x0F, 0x7C, 0xE2}};
  EXPECT_EQ(self->QueryInterface(other, &object), kNoInterface);
  // `object` still held the document from the query before, so null here means that a refused
  // query empties the cell.
  EXPECT_EQ(object, nullptr);
  // A null out cell must be answered with an error, even for an identifier the document knows.
  EXPECT_NE(self->QueryInterface(kIDocumentId, nullptr), 0);
  // Releases twice as often as it adds. The unique_ptr owns the document, so no number of releases
  // may destroy it, and both calls answer a constant -1.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(self->AddRef(), -1);
    EXPECT_EQ(self->Release(), -1);
    EXPECT_EQ(self->Release(), -1);
  }
  EXPECT_EQ(self->GetTypeCount(), 3);  // still alive
}

TEST_F(DocumentTest, CheckAddressJudgesEveryLevelAgainstTheTypesRange) {
  const std::u16string a500 = u"三菱A500系列";
  struct Case {
    const char* name;
    std::u16string type;
    std::u16string address;
    int32_t result;
    Bool16 ok;
    std::optional<std::u16string> message;
  };
  // Three outcomes are told apart: a level that is no integer answers 1; a number outside 0 to 255
  // answers 0 with ok 0 and a message; an unknown type answers 0 with ok 0 and no message. Levels
  // are counted from 0 and judged from left to right, so "256.x" stops at level 0 and its "x" is
  // not reached.
  const Case cases[] = {
      {"upper bound", a500, u"255", 0, -1, {}},
      {"lower bound", a500, u"0", 0, -1, {}},
      {"above the range", a500, u"256", 0, 0, u"第0层设备地址超出范围"},
      {"below the range", a500, u"-1", 0, 0, u"第0层设备地址超出范围"},
      {"leading blanks and sign", a500, u"  +7", 0, -1, {}},
      {"letter after digits", a500, u"12a", 1, 0, {}},
      {"trailing blank", a500, u"7 ", 1, 0, {}},
      {"empty address", a500, u"", 1, 0, {}},
      {"hexadecimal notation", a500, u"$10", 1, 0, {}},
      {"C notation", a500, u"0x10", 1, 0, {}},
      {"beyond 32 bits", a500, u"99999999999", 1, 0, {}},
      {"two levels", a500, u"1.2", 0, -1, {}},
      {"second level out of range", a500, u"1.256", 0, 0, u"第1层设备地址超出范围"},
      {"third level out of range", a500, u"1.2.300", 0, 0, u"第2层设备地址超出范围"},
      {"first failing level ends the check", a500, u"256.x", 0, 0, u"第0层设备地址超出范围"},
      {"empty second level", a500, u"1.", 1, 0, {}},
      {"empty first level", a500, u".1", 1, 0, {}},
      {"E500", u"三菱E500系列", u"3", 0, -1, {}},
      {"F500", u"三菱F500系列", u"300", 0, 0, u"第0层设备地址超出范围"},
      {"unknown type", u"三菱X500系列", u"3", 0, 0, {}},
      {"type differing in case", u"三菱a500系列", u"3", 0, 0, {}},
      {"no type", u"", u"3", 0, 0, {}},
  };
  Load();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const OwnedBstr type(W(c.type));
    const OwnedBstr address(W(c.address));
    // Neither true (-1) nor false (0), so the check below also shows that `ok` is written when the
    // call fails.
    Bool16 ok = 5;
    OwnedBstr message;
    EXPECT_EQ(document->CheckAddress(type.Get(), address.Get(), &ok, message.Out()), c.result);
    EXPECT_EQ(ok, c.ok);
    // Where no message is due the cell must be null, which an empty text would not satisfy.
    if (c.message)
      EXPECT_EQ(message.Text(), W(*c.message));
    else
      EXPECT_EQ(message.Get(), nullptr);
  }
}

TEST_F(DocumentTest, DevicesAreTheUsedEntriesInOrder) {
  // Entry 5 is added to an otherwise unused table, so it becomes device 0.
  test::UseEntry(*block, 5, DeviceTypeA500, "12");
  Load();
  int32_t entry = 99;
  OwnedBstr type;
  OwnedBstr address;
  EXPECT_EQ(document->GetDeviceCount(), 1);
  // The index counts used entries, not places in the table; the place comes back in `entry`.
  EXPECT_EQ(document->GetDevice(0, &entry, type.Out(), address.Out()), -1);
  EXPECT_EQ(entry, 5);
  EXPECT_EQ(type.Text(), W(u"三菱A500系列"));
  EXPECT_EQ(address.Text(), W(u"12"));

  // Just past the only device, at and beyond the table's size, and negative. Each answers 0,
  // empties both texts and leaves `entry` as it was.
  for (int32_t index : {1, 255, 256, 1000, -1}) {
    SCOPED_TRACE(index);
    entry = 99;
    EXPECT_EQ(document->GetDevice(index, &entry, type.Out(), address.Out()), 0);
    EXPECT_EQ(entry, 99);
    EXPECT_EQ(type.Get(), nullptr);
    EXPECT_EQ(address.Get(), nullptr);
  }
}

TEST_F(DocumentTest, DevicesSkipUnusedEntries) {
  test::UseEntry(*block, 2, DeviceTypeF500, "1");
  test::UseEntry(*block, 7, DeviceTypeE500, "2.1");
  test::UseEntry(*block, 255, DeviceTypeA500, "200");
  // An address alone does not put an entry in use: the count below stays at 3 and device 1 is
  // entry 7, not entry 4.
  WriteCounted(block->Devices[4].Address, "not in use");
  Load();
  struct Case {
    int32_t index;
    int32_t entry;
    std::u16string type;
    std::u16string address;
  };
  const Case cases[] = {
      {0, 2, u"三菱F500系列", u"1"},
      {1, 7, u"三菱E500系列", u"2.1"},
      {2, 255, u"三菱A500系列", u"200"},
  };
  EXPECT_EQ(document->GetDeviceCount(), 3);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    int32_t entry = -1;
    OwnedBstr type;
    OwnedBstr address;
    EXPECT_EQ(document->GetDevice(c.index, &entry, type.Out(), address.Out()), -1);
    EXPECT_EQ(entry, c.entry);
    EXPECT_EQ(type.Text(), W(c.type));
    EXPECT_EQ(address.Text(), W(c.address));
  }
  // The out cells may be null: the return value alone then tells whether the device exists.
  EXPECT_EQ(document->GetDevice(3, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(document->GetDevice(0, nullptr, nullptr, nullptr), -1);
}

TEST_F(DocumentTest, TypeNamesAndOptions) {
  block->Option1 = 0;
  block->Option2 = 1;
  // Any value but 0 counts as set and is answered as -1.
  block->Option3 = 7;
  Load();
  EXPECT_EQ(document->GetTypeCount(), 3);
  const std::u16string names[] = {u"三菱A500系列", u"三菱E500系列", u"三菱F500系列"};
  for (int32_t i = 0; i < 3; ++i) {
    OwnedBstr name;
    EXPECT_EQ(document->GetTypeName(i, name.Out()), -1);
    EXPECT_EQ(name.Text(), W(names[i]));
  }
  // Below the three types, just behind them and far beyond: the name is null then, not an empty
  // text.
  for (int32_t i : {-1, 3, 100}) {
    OwnedBstr name;
    EXPECT_EQ(document->GetTypeName(i, name.Out()), 0);
    EXPECT_EQ(name.Get(), nullptr);
  }
  // 5 is no answer the document gives, so a flag it did not write would be noticed.
  Bool16 flags[3] = {5, 5, 5};
  EXPECT_EQ(document->GetOptions(&flags[0], &flags[1], &flags[2]), 0);
  EXPECT_EQ(flags[0], 0);
  EXPECT_EQ(flags[1], -1);
  EXPECT_EQ(flags[2], -1);
}

// Out cells may hold anything: the document empties them without freeing.
TEST_F(DocumentTest, FixedTextsAndOutCellsEmptiedWithoutFreeing) {
  Load();
  const OwnedBstr mine(W(u"the wizard's own"));
  // The cell points at a string that `mine` owns. Were the document to free it before writing,
  // `mine` would be left with a dead string.
  Bstr cell = mine.Get();
  EXPECT_EQ(document->GetWelcomeText(&cell), 0);
  EXPECT_EQ(WideFromBstr(cell), W(u"欢迎使用三菱变频器配置向导"));
  // The text in the cell now belongs to the test, and no OwnedBstr holds it, so it has to be freed
  // by hand.
  BstrFree(cell);

  Bstr first = mine.Get();
  Bstr third = mine.Get();
  // Any non-null pointer would do here; it only has to be seen replaced by null.
  void* second = &first;
  EXPECT_EQ(document->GetExtraTexts(&first, &second, &third), 0);
  EXPECT_EQ(first, nullptr);
  EXPECT_EQ(second, nullptr);
  EXPECT_EQ(third, nullptr);
  // Still readable, so none of the calls above freed the string.
  EXPECT_EQ(mine.Text(), W(u"the wizard's own"));
}

TEST_F(DocumentTest, ParametersAreTheFourFixedOnesAndTheExtraRecords) {
  block->Timeout = 4464;
  block->Interval = 25;
  block->ReadRetry = 44;
  block->WriteRetry = 255;
  // The extra records' keys and descriptions come from the built-in definitions (all empty).
  WriteCounted(block->ExtraParams[1].Value, "9600");
  Load();
  struct Case {
    int32_t index;
    int32_t result;
    std::u16string key;
    std::u16string description;
    std::u16string value;
  };
  // Indexes 0 to 3 are the fixed parameters and 4 to 9 the six extra records, which are found even
  // when empty. 10 and -1 answer 0.
  const Case cases[] = {
      {0, -1, u"timeout", u"超时时间", u"4464"},
      {1, -1, u"interval", u"通讯间隔时间", u"25"},
      {2, -1, u"readretry", u"读失败重试次数", u"44"},
      {3, -1, u"writeretry", u"写失败重试次数", u"255"},
      {4, -1, u"", u"", u""},
      {5, -1, u"", u"", u"9600"},
      {9, -1, u"", u"", u""},
      {10, 0, u"", u"", u""},
      {-1, 0, u"", u"", u""},
  };
  // Counts the fixed parameters alone, although the indexes 4 to 9 are answered too.
  EXPECT_EQ(document->GetParamCount(), 4);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    OwnedBstr key;
    OwnedBstr description;
    OwnedBstr value;
    EXPECT_EQ(document->GetParam(c.index, key.Out(), description.Out(), value.Out()), c.result);
    EXPECT_EQ(key.Text(), W(c.key));
    EXPECT_EQ(description.Text(), W(c.description));
    EXPECT_EQ(value.Text(), W(c.value));
  }
}

TEST_F(DocumentTest, LoadingTheBlockReplacesExtraKeysAndDescriptionsOnly) {
  // Gives each extra record its own key and value, so that a mixed-up index would show in the
  // text.
  for (int k = 0; k < kExtraParamCount; ++k) {
    WriteCounted(block->ExtraParams[k].Key, std::string("key").append(std::to_string(k)));
    WriteCounted(block->ExtraParams[k].Description, "about");
    WriteCounted(block->ExtraParams[k].Value, std::string("v").append(std::to_string(k)));
  }
  Load();
  EXPECT_EQ(document->GetParamCount(), 4);
  OwnedBstr key;
  OwnedBstr description;
  OwnedBstr value;
  // Index 7 is extra record 7 - 4 = 3. Its key "key3" and its description are gone, while the
  // value "v3" from the block remains.
  EXPECT_EQ(document->GetParam(7, key.Out(), description.Out(), value.Out()), -1);
  EXPECT_EQ(key.Get(), nullptr);
  EXPECT_EQ(description.Get(), nullptr);
  EXPECT_EQ(value.Text(), W(u"v3"));
}

TEST_F(DocumentTest, DescriptionOfTheDriversOwnFile) {
  // The description depends on the registered install path, so this keeps the machine's own
  // registry out of the result.
  test::ScratchRegistry registry;
  Load();
  OwnedBstr text;
  EXPECT_EQ(document->GetDescription(text.Out()), 0);
  EXPECT_EQ(text.Text(), W(u"\r\n\r\n\r\n\r\n三菱变频器\r\n5.0.3.0"));
  // The text crosses in code page 936 on the way.
  EXPECT_EQ(WideToAnsi(text.Text()),
            "\r\n\r\n\r\n\r\n\xC8\xFD\xC1\xE2\xB1\xE4\xC6\xB5\xC6\xF7\r\n5.0.3.0");
}

TEST_F(DocumentTest, DescriptionFailsWhenTheInstallPathIsNoString) {
  test::ScratchRegistry registry;
  KV_REQUIRE_REGISTRY_FILE(registry);
  // Registers PATH as binary data instead of a string; the description must then fail rather than
  // guess a directory.
  registry.Write("REGEDIT4\r\n[HKEY_LOCAL_MACHINE\\Software\\KAVRI]\r\n\"PATH\"=hex:41,00\r\n");
  Load();
  const OwnedBstr mine(W(u"x"));
  // Starts as a foreign string, so null afterwards means that the cell is emptied on failure as
  // well.
  Bstr text = mine.Get();
  EXPECT_EQ(document->GetDescription(&text), 1);
  EXPECT_EQ(text, nullptr);
}

TEST(ParseInteger, OptionalBlanksAndSignThenDigits) {
  struct Case {
    const char* text;
    std::optional<int32_t> value;
    bool hex;
  };
  // Blanks may stand in front but not behind, a tab is no blank, and one sign is allowed. Both
  // ends of the 32-bit range are read and the next number on either side is refused. "ff" is a
  // number only with `hex` set, where a sign is accepted too: "-7F" is -127.
  const Case cases[] = {
      {"0", 0, false},
      {"  42", 42, false},
      {"+42", 42, false},
      {"-42", -42, false},
      {"2147483647", 2147483647, false},
      {"-2147483648", INT32_MIN, false},
      {"2147483648", std::nullopt, false},
      {"-2147483649", std::nullopt, false},
      {"", std::nullopt, false},
      {" ", std::nullopt, false},
      {"-", std::nullopt, false},
      {"+-1", std::nullopt, false},
      {"1 ", std::nullopt, false},
      {"\t1", std::nullopt, false},
      {"1e3", std::nullopt, false},
      {"ff", std::nullopt, false},
      {"ff", 255, true},
      {"-7F", -127, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ParseInteger(c.text, c.hex), c.value);
  }
}

}  // namespace
}  // namespace kv
