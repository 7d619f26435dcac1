// Tests of DLLEdDev: the wizard's edit of a block, declined, confirmed or refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "base/CountedText.h"
#include "entry/ProcExport.h"
#include "platform/CodePage.h"
#include "support/BlockFixture.h"
#include "support/HostLibraries.h"
#include "support/ScratchRegistry.h"
#include "support/WizardStandin.h"

namespace kv {
namespace {

using namespace kv::standin;
using test::SetText;
using test::TextOf;
using test::W;

std::string Ansi(std::u16string_view text) {
  return WideToAnsi(W(text));
}

// Offset of the first byte that differs, -1 when the blocks are equal.
long FirstDifference(const TPDB& a, const TPDB& b) {
  // The blocks are compared as raw memory, so characters left behind a counted text's length count
  // as well. An expected block must therefore reproduce such leftovers, not just the readable
  // texts.
  const auto* x = reinterpret_cast<const unsigned char*>(&a);
  const auto* y = reinterpret_cast<const unsigned char*>(&b);
  for (size_t i = 0; i < sizeof(TPDB); ++i)
    if (x[i] != y[i]) return static_cast<long>(i);
  return -1;
}

// Looks at every byte, so an entry whose lengths are 0 but whose old characters remain does not
// pass as cleared.
bool AllZero(const void* data, size_t size) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  for (size_t i = 0; i < size; ++i)
    if (bytes[i] != 0) return false;
  return true;
}

TEST(DLLEdDevNoHostLibraries, WithoutTheWizardLibraryTheBlockStaysAsItWas) {
  KV_REQUIRE_NO_HOST_LIBRARIES();
  auto block = test::MarkedBlock();
  // DLLEdDev edits the block in place, so the copy to compare with has to be taken before the
  // call.
  const auto before = std::make_unique<TPDB>(*block);
  EXPECT_EQ(DLLEdDev(7, block.get()), 2);
  EXPECT_EQ(FirstDifference(*block, *before), -1);
}

TEST(DLLEdDev, NullBlockAnswersDeclined) {
  // A null block gives the same answer as a wizard that was declined, not the 0 of an abandoned
  // edit.
  EXPECT_EQ(DLLEdDev(0, nullptr), 2);
}

class WizardEdit : public ::testing::Test {
 protected:
  void SetUp() override {
    script = standin.Script();
    ASSERT_NE(script, nullptr) << "the stand-in wizard library is missing";
  }

  std::vector<int32_t> Calls() const {
    // callCount can be larger than the number of calls the array holds, so the copy stops at
    // kMaxWizardCalls.
    const int32_t n = std::min(script->record.callCount, kMaxWizardCalls);
    return std::vector<int32_t>(script->record.calls, script->record.calls + n);
  }
  // Appends at deviceCount, so the order of the calls here is the order in which the wizard
  // reports the devices. Clearing the script sets the count back to 0 and starts the list anew.
  void AddDevice(int32_t entry, std::u16string_view type, std::u16string_view address) {
    ScriptDevice& device = script->devices[script->deviceCount++];
    device.entry = entry;
    SetText(device.type, W(type));
    SetText(device.address, W(address));
  }
  // A parameter's position matters as well as its key: without a fixed key, the one at index 4
  // belongs to ExtraParams[0], the one at index 5 to ExtraParams[1]. The description "ignored"
  // must not turn up in the block.
  void AddParam(std::u16string_view key, std::u16string_view value) {
    ScriptParam& param = script->params[script->paramCount++];
    SetText(param.key, W(key));
    SetText(param.description, W(u"ignored"));
    SetText(param.value, W(value));
  }
  // Unit i is 0xC100 plus the low byte of i, stored low byte first: unit 3 becomes the bytes 0x03
  // 0xC1. The low byte starts again at 0 with unit 256.
  void SetSettings(size_t units) {
    script->commSettings.length = static_cast<int32_t>(units);
    for (size_t i = 0; i < units; ++i)
      script->commSettings.units[i] = static_cast<uint16_t>(0xC100 + (i & 0xFF));
  }
  int32_t Edit() { return DLLEdDev(77, block.get()); }

  test::WizardStandin standin;
  WizardScript* script = nullptr;
  std::unique_ptr<TPDB> block = test::MarkedBlock();
  // Initialised from *block, so `block` has to be declared above it: members are built in the
  // order of their declaration.
  const std::unique_ptr<TPDB> before = std::make_unique<TPDB>(*block);
};

TEST_F(WizardEdit, NoWizardObjectAnswersDeclined) {
  script->noObject = 1;
  EXPECT_EQ(Edit(), 2);
  EXPECT_EQ(FirstDifference(*block, *before), -1);
  // Without an object there is nothing to initialize or release, so the first call is also the
  // last.
  EXPECT_EQ(Calls(), std::vector<int32_t>{WizGetWizard});
}

TEST_F(WizardEdit, DeclinedLeavesTheBlockAndHandsTheSettingsOver) {
  script->confirm = 0;
  EXPECT_EQ(Edit(), 2);
  EXPECT_EQ(FirstDifference(*block, *before), -1);
  // After a declined WizExecute no result is fetched: the object is released at once.
  EXPECT_EQ(Calls(), (std::vector<int32_t>{WizGetWizard, WizInitialize, WizExecute, WizRelease}));
  const WizardRecord& record = script->record;
  // A count of 0 means that the references taken on the wizard during the edit were given back.
  EXPECT_EQ(record.references, 0);
  EXPECT_EQ(record.initializeArg, 77);
  EXPECT_EQ(record.documentGiven, 1);
  EXPECT_EQ(TextOf(record.library), W(u"Tambervoulse.dll"));
  // The settings travel as 16-bit units. 501 units span 1002 bytes, one more than the 1001
  // settings bytes, so byte 1001 is filler and must be 0.
  ASSERT_EQ(record.settings.length, 501);
  EXPECT_EQ(std::memcmp(record.settings.units, before->CommSettings, kCommSettingsSize), 0);
  EXPECT_EQ(reinterpret_cast<const uint8_t*>(record.settings.units)[1001], 0);
}

TEST_F(WizardEdit, ConfirmedEditRewritesDevicesParametersOptionsAndSettings) {
  script->confirm = -1;
  // Longer than an address can be stored: 50 of the 60 characters are expected in the block.
  const std::u16string longAddress(60, u'A');
  // In code page 936 the type name takes 12 bytes, so with 40 times "x" the text has 52. The cut
  // at 46 leaves the name and 34 "x", and as the whole text matches no known type, TypeIndex stays
  // 0.
  const std::u16string longType = u"三菱E500系列" + std::u16string(40, u'x');
  AddDevice(3, u"三菱A500系列", u"7");
  // A type the driver does not know keeps its name and address in the block, with TypeIndex 0.
  AddDevice(9, u"Unknown type", u"4");
  // Entries run from 0 to 255, so 300 and -5 have no place and must leave no trace.
  AddDevice(300, u"三菱A500系列", u"1");
  AddDevice(-5, u"三菱A500系列", u"1");
  AddDevice(6, u"三菱A500系列", u"5");
  // With leaveEntry set, the device must not land in any entry: Devices[6] is expected to be zero,
  // and no other entry shows the address "5".
  script->devices[script->deviceCount - 1].leaveEntry = 1;
  AddDevice(3, u"三菱E500系列", u"12");  // overwrites the first
  AddDevice(255, u"三菱F500系列", longAddress);
  AddDevice(2, longType, u"8");
  // Two empty texts leave entry 1 all zero, the same as an entry that was not reported.
  AddDevice(1, u"", u"");
  // Timeout keeps 16 bits: 70000 - 65536 = 4464. The retry counts below keep 8 bits: 300 - 256 =
  // 44, and -1 becomes 255.
  AddParam(u"timeout", u"70000");
  AddParam(u"interval", u" 25");
  AddParam(u"readretry", u"300");
  AddParam(u"writeretry", u"-1");
  // At index 4, the first place behind the four fixed parameters, so its value goes to
  // ExtraParams[0].
  AddParam(u"baud", u"9600");
  // 40 characters, of which the value field takes the first 30.
  AddParam(u"", u"012345678901234567890123456789ABCDEFGHIJ");
  AddParam(u"Timeout", u"six");  // keys compare with case
  AddParam(u"parity", u"中文");
  AddParam(u"interval", u"30");  // a fixed key at an extra parameter's index
  AddParam(u"x9", u"nine");
  AddParam(u"foo", u"no record");  // index 10: no place in the block
  // Zero stays 0 and any other value is stored as 1, so -1 and 5 both end as 1.
  script->options[0] = 0;
  script->options[1] = -1;
  script->options[2] = 5;
  SetSettings(10);

  ASSERT_EQ(Edit(), 1);

  const auto expected = std::make_unique<TPDB>(*before);
  // A confirmed edit clears the whole device table before it fills in the reported entries, so old
  // entries do not survive beside the new ones.
  std::memset(expected->Devices, 0, sizeof expected->Devices);
  TDeviceEntry& entry3 = expected->Devices[3];
  entry3.TypeIndex = DeviceTypeE500;
  WriteCounted(entry3.TypeName, Ansi(u"三菱E500系列"));
  WriteCounted(entry3.Address, "12");
  TDeviceEntry& entry9 = expected->Devices[9];
  WriteCounted(entry9.TypeName, "Unknown type");
  WriteCounted(entry9.Address, "4");
  TDeviceEntry& entry255 = expected->Devices[255];
  entry255.TypeIndex = DeviceTypeF500;
  WriteCounted(entry255.TypeName, Ansi(u"三菱F500系列"));
  WriteCounted(entry255.Address, std::string(50, 'A'));
  TDeviceEntry& entry2 = expected->Devices[2];
  // The cut counts bytes of the code page 936 text, not characters.
  WriteCounted(entry2.TypeName, (Ansi(u"三菱E500系列") + std::string(40, 'x')).substr(0, 46));
  WriteCounted(entry2.Address, "8");
  expected->Timeout = 4464;
  expected->Interval = 30;
  expected->ReadRetry = 44;
  expected->WriteRetry = 255;
  // Only the lengths become 0. The old characters behind them stay in the block, and clearing them
  // here would make the byte comparison fail.
  for (TParamEntry& param : expected->ExtraParams) {
    param.Key.Length = 0;  // the built-in definitions: empty
    param.Description.Length = 0;
  }
  WriteCounted(expected->ExtraParams[0].Value, "9600");
  WriteCounted(expected->ExtraParams[1].Value, "012345678901234567890123456789");
  WriteCounted(expected->ExtraParams[2].Value, "six");
  WriteCounted(expected->ExtraParams[3].Value, Ansi(u"中文"));
  WriteCounted(expected->ExtraParams[5].Value, "nine");
  expected->Option1 = 0;
  expected->Option2 = 1;
  expected->Option3 = 1;
  // CommHead is cleared by a confirmed edit, whatever the settings text holds.
  expected->CommHead = 0;
  // Ten units replace the first 20 settings bytes, low byte first; the bytes from 20 on keep their
  // old values.
  for (size_t i = 0; i < 10; ++i) {
    expected->CommSettings[2 * i] = static_cast<uint8_t>(i);
    expected->CommSettings[2 * i + 1] = 0xC1;
  }

  // Covers the whole block but reports just an offset. The checks after it name single values that
  // are easy to get wrong.
  EXPECT_EQ(FirstDifference(*block, *expected), -1);
  EXPECT_EQ(block->Timeout, 4464);
  EXPECT_EQ(block->ReadRetry, 44);
  EXPECT_EQ(block->Devices[9].TypeIndex, 0);
  EXPECT_EQ(block->Devices[6].TypeIndex, 0);
  // The parameter at index 8 would belong to this record, but it came with the fixed key
  // "interval". It set Interval to 30, and the record kept its old value.
  EXPECT_EQ(ReadCounted(block->ExtraParams[4].Value), "keep4");
  EXPECT_EQ(block->CommSettings[20], before->CommSettings[20]);

  // All 9 devices and 11 parameters are fetched, including those with no place in the block:
  // skipping happens after the wizard has answered. Options and settings follow, and the release
  // comes last.
  std::vector<int32_t> calls = {WizGetWizard, WizInitialize, WizExecute, WizGetDeviceCount};
  for (int i = 0; i < 9; ++i) calls.push_back(WizGetDevice);
  calls.push_back(WizGetParamCount);
  for (int i = 0; i < 11; ++i) calls.push_back(WizGetParam);
  for (int32_t last : {WizGetOptions, WizGetCommSettings, WizRelease}) calls.push_back(last);
  EXPECT_EQ(Calls(), calls);
  EXPECT_EQ(script->record.references, 0);
  EXPECT_EQ(script->record.filledOutCells, 0);
}

// What the wizard reports with no place in the block is skipped: the edit ends as it would
// without it, and the bytes around the caller's block stay as they were.
TEST_F(WizardEdit, EntriesAndParametersWithNoPlaceInTheBlockAreSkipped) {
  // Entry 256 lies one past the table's end. A parameter's extra record is its index minus 4, so
  // indexes 0 to 3 would give records -4 to -1 and index 10 would give record 6, while the records
  // end at 5.
  struct Case {
    const char* name;
    int32_t entry;       // a device entry reported, -1 for none
    int32_t paramIndex;  // where a parameter without a fixed key is reported, -1 for none
  };
  const Case cases[] = {
      {"entry 256", 256, -1}, {"parameter 0", -1, 0}, {"parameter 1", -1, 1},
      {"parameter 2", -1, 2}, {"parameter 3", -1, 3}, {"parameter 10", -1, 10},
  };
  // A write just outside the block lands in these guard bytes and shows up as a difference,
  // instead of damaging unrelated memory unnoticed.
  constexpr size_t kGuard = 512;
  // The caller's block with guard bytes on either side, after an edit with or without the item.
  auto edited = [&](const Case& c, bool withItem) {
    std::vector<uint8_t> memory(kGuard + sizeof(TPDB) + kGuard, 0xE7);
    std::memcpy(memory.data() + kGuard, before.get(), sizeof(TPDB));
    // Clears the record and the counts along with the script, so `confirm` and the lists must be
    // set after it.
    std::memset(script, 0, sizeof *script);
    script->confirm = -1;
    AddDevice(4, u"三菱A500系列", u"2");
    if (withItem && c.entry >= 0) AddDevice(c.entry, u"三菱F500系列", u"3");
    const std::u16string fixedKeys[] = {u"timeout", u"interval", u"readretry", u"writeretry"};
    // Fills the places in front of the tested one, so that the stray parameter is reported at
    // exactly paramIndex. For index 10 these are the four fixed keys and six extra ones; a case
    // with paramIndex -1 adds none.
    for (int32_t d = 0; d < std::max(c.paramIndex, 0); ++d) {
      if (d < 4) {
        AddParam(fixedKeys[d], u"7");
      } else {
        AddParam(u"x", u"extra");
      }
    }
    if (withItem && c.paramIndex >= 0) AddParam(u"stray", u"no place");
    // The answer must be 1 with the stray item too: having no place is no reason to abandon the
    // edit.
    EXPECT_EQ(DLLEdDev(77, memory.data() + kGuard), 1);
    return memory;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<uint8_t> without = edited(c, false);
    // Both runs start from the same bytes, so a difference can only stem from the one added item.
    const std::vector<uint8_t> with = edited(c, true);
    // std::mismatch below walks the second vector for the length of the first, so the sizes must
    // agree beforehand.
    ASSERT_EQ(with.size(), without.size());
    const auto differs = std::mismatch(with.begin(), with.end(), without.begin());
    // The message counts from the start of the block: a negative number is in the guard in front,
    // and one from sizeof(TPDB) on is in the guard behind.
    EXPECT_EQ(differs.first, with.end())
        << "byte " << (differs.first - with.begin()) - static_cast<long>(kGuard)
        << " of the block differs";
  }
}

TEST_F(WizardEdit, NoDevicesClearsEveryEntryWholly) {
  script->confirm = 1;  // any value but 0 confirms
  ASSERT_EQ(Edit(), 1);
  // No device reported means no device kept: the old entries go completely, not just their marks
  // of use.
  EXPECT_TRUE(AllZero(block->Devices, sizeof block->Devices));
  // With no parameters reported the time and retry values stay.
  EXPECT_EQ(block->Timeout, 1234);
  EXPECT_EQ(block->Interval, 56);
  EXPECT_EQ(block->WriteRetry, 3);
  EXPECT_EQ(block->ReadRetry, 4);
}

TEST_F(WizardEdit, SettingsTextReplacesTheStartOfTheSettings) {
  struct Case {
    size_t units;
    size_t replaced;
  };
  // Each unit replaces two bytes until the 1001 settings bytes are full. 501 units would be 1002
  // bytes, so the last half unit is dropped, and 600 units change no more than that.
  const Case cases[] = {{0, 0}, {10, 20}, {500, 1000}, {501, 1001}, {600, 1001}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.units);
    // The previous case has edited the block, so its settings must be restored before the bytes
    // beyond the replaced part can be checked.
    std::memcpy(block.get(), before.get(), sizeof(TPDB));
    std::memset(script, 0, sizeof *script);
    script->confirm = -1;
    SetSettings(c.units);
    ASSERT_EQ(Edit(), 1);
    EXPECT_EQ(block->CommHead, 0);
    for (size_t i = 0; i < kCommSettingsSize; ++i) {
      // Even bytes carry the low half of unit i / 2, odd bytes its high half. Byte 512 belongs to
      // unit 256, whose low half is 0 again.
      const uint8_t unit = i % 2 == 0 ? static_cast<uint8_t>(i / 2) : 0xC1;
      const uint8_t want = i < c.replaced ? unit : before->CommSettings[i];
      if (block->CommSettings[i] != want) {
        ADD_FAILURE() << "settings byte " << i;
        // One report for each case is enough; a shifted text would otherwise fail on nearly every
        // byte.
        break;
      }
    }
    // The cleared script reports option 0, and this reaches the block even when the settings text
    // is empty.
    EXPECT_EQ(block->Option1, 0);
  }
}

// The settings page hands back the line at the inverters' factory settings, 19200 baud 8E2,
// as the kernel reads the block: data bits 8, baud rate 4, parity 0 (even), stop bits 0 (two),
// the driver's default bytes, over a block whose settings bytes hold other values.
TEST_F(WizardEdit, FactoryLineSettingsReachTheBlock) {
  script->confirm = -1;
  // Settings byte n is byte n + 1 of the block: the port name's length at settings[0] is read back
  // as bytes[1], and settings[11] to [14] as bytes 12 to 15.
  const auto* bytes = reinterpret_cast<const uint8_t*>(block.get());
  // Makes sure that the block does not hold the expected line values already; otherwise the check
  // after the edit would prove nothing.
  ASSERT_NE(std::vector<uint8_t>(bytes + 12, bytes + 16), (std::vector<uint8_t>{8, 4, 0, 0}));
  const uint8_t settings[16] = {4, 'C', 'O', 'M', '1', 0, 0, 0, 0, 0, 0, 8, 4, 0, 0, 4};
  script->commSettings.length = 8;
  // Packs two settings bytes into each unit, the first one low: 4 and 'C' (0x43) give 0x4304.
  for (size_t i = 0; i < 8; ++i)
    script->commSettings.units[i] =
        static_cast<uint16_t>(settings[2 * i] | settings[2 * i + 1] << 8);
  ASSERT_EQ(Edit(), 1);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes + 2), bytes[1]), "COM1");
  EXPECT_EQ(std::vector<uint8_t>(bytes + 12, bytes + 16), (std::vector<uint8_t>{8, 4, 0, 0}));
}

TEST_F(WizardEdit, TimeAndRetryValuesKeepTheirLowBits) {
  struct Case {
    std::u16string key;
    std::u16string value;
    uint32_t stored;
  };
  // The two times keep 16 bits and the two retry counts 8. 2147483647 is 0x7FFFFFFF and leaves
  // 0xFFFF = 65535, 65536 leaves 0, and 511 is 0x1FF and leaves 255.
  const Case cases[] = {
      {u"timeout", u"70000", 4464},       {u"timeout", u"-1", 65535},
      {u"timeout", u"2147483647", 65535}, {u"interval", u"65536", 0},
      {u"interval", u"  +7", 7},          {u"readretry", u"300", 44},
      {u"readretry", u"-2147483648", 0},  {u"writeretry", u"511", 255},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(WideToAnsi(W(c.key)) + " " + WideToAnsi(W(c.value)));
    std::memcpy(block.get(), before.get(), sizeof(TPDB));
    std::memset(script, 0, sizeof *script);
    script->confirm = -1;
    // The parameter stands at index 0 whatever its key is, so a fixed key is found by its name and
    // not by its position.
    AddParam(c.key, c.value);
    ASSERT_EQ(Edit(), 1);
    const uint32_t fields[] = {block->Timeout, block->Interval, block->ReadRetry,
                               block->WriteRetry};
    const uint32_t old[] = {before->Timeout, before->Interval, before->ReadRetry,
                            before->WriteRetry};
    const std::u16string keys[] = {u"timeout", u"interval", u"readretry", u"writeretry"};
    // The one field named by the key changes; the other three must keep what the block held
    // before.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(fields[i], keys[i] == c.key ? c.stored : old[i]);
  }
}

TEST_F(WizardEdit, ValueThatIsNoDecimalIntegerAbandonsTheEdit) {
  // Refused are trailing characters, blanks after or without digits, hexadecimal notations,
  // fractions, full-width digits and 2147483648, which is one more than 32 signed bits hold.
  const std::u16string values[] = {u"12x", u"",           u" ",   u"1 ",  u"0x10",
                                   u"$10", u"2147483648", u"1.5", u"１２"};
  for (const std::u16string& value : values) {
    SCOPED_TRACE(WideToAnsi(W(value)));
    std::memset(script, 0, sizeof *script);
    script->confirm = -1;
    // The device and the interval are valid and reported before the bad value. The unchanged block
    // below shows that nothing is written to it until every value could be read.
    AddDevice(2, u"三菱A500系列", u"1");
    AddParam(u"interval", u"9");
    AddParam(u"readretry", value);
    EXPECT_EQ(Edit(), 0);
    EXPECT_EQ(FirstDifference(*block, *before), -1);
    EXPECT_EQ(script->record.references, 0);
    ASSERT_GT(script->record.callCount, 0);
    // Giving up halfway still releases the wizard, and does so as the last call.
    EXPECT_EQ(script->record.calls[script->record.callCount - 1], WizRelease);
  }
}

TEST_F(WizardEdit, WizardReadsTheCallersBlockDuringInitializeAndExecute) {
  // The description depends on the registered install path, so the scratch registry has to be in
  // place while the edit runs.
  test::ScratchRegistry registry;
  auto call = [](int32_t method, int32_t index = 0) {
    // Value-initialised, so the fields a call does not use are zero in the script.
    DocumentCall c{};
    c.method = method;
    c.index = index;
    return c;
  };
  DocumentCall check = call(DocCheckAddress);
  SetText(check.first, W(u"三菱A500系列"));
  SetText(check.second, W(u"300"));
  const DocumentCall atInitialize[] = {
      call(DocQueryInterface, QueryDocument),
      call(DocQueryInterface, QueryOther),
      call(DocGetDeviceCount),
      call(DocGetDevice, 1),
      call(DocGetTypeName, 2),
      call(DocGetParam, 0),
      call(DocGetOptions),
      call(DocGetWelcomeText),
      call(DocGetDescription),
      check,
      call(DocGetExtraTexts),
      call(DocRelease),
  };
  const DocumentCall atExecute[] = {call(DocGetParamCount), call(DocGetParam, 4),
                                    call(DocGetDevice, 3)};
  std::memcpy(script->initializeCalls, atInitialize, sizeof atInitialize);
  script->initializeCallCount = std::size(atInitialize);
  std::memcpy(script->executeCalls, atExecute, sizeof atExecute);
  script->executeCallCount = std::size(atExecute);
  script->confirm = -1;

  ASSERT_EQ(Edit(), 1);

  // `entry` is -2 wherever the call delivers no device entry, also for GetDevice with an index
  // that is too high. `pointer` is 1 just for the interface query that succeeds.
  struct Expected {
    int32_t phase;
    int32_t result;
    int32_t entry;
    int32_t pointer;
    std::u16string texts[3];
  };
  // DocGetParamCount answers 4, yet index 4 is still served: it is the first extra record, with
  // empty key and description and the block's value "keep0". The marked block has fewer than four
  // devices in use, so index 3 answers 0.
  const Expected expected[] = {
      {PhaseInitialize, 0, -2, 1, {}},
      {PhaseInitialize, static_cast<int32_t>(kNoInterface), -2, 0, {}},
      {PhaseInitialize, 3, -2, 0, {}},
      {PhaseInitialize, -1, 5, 0, {u"三菱E500系列", u"17"}},
      {PhaseInitialize, -1, -2, 0, {u"三菱F500系列"}},
      {PhaseInitialize, -1, -2, 0, {u"timeout", u"超时时间", u"1234"}},
      {PhaseInitialize, 0, -2, 0, {}},
      {PhaseInitialize, 0, -2, 0, {u"欢迎使用三菱变频器配置向导"}},
      {PhaseInitialize, 0, -2, 0, {u"\r\n\r\n\r\n\r\n三菱变频器\r\n5.0.3.0"}},
      {PhaseInitialize, 0, -2, 0, {u"第0层设备地址超出范围"}},
      {PhaseInitialize, 0, -2, 0, {}},
      {PhaseInitialize, -1, -2, 0, {}},
      {PhaseExecute, 4, -2, 0, {}},
      {PhaseExecute, -1, -2, 0, {u"", u"", u"keep0"}},
      {PhaseExecute, 0, -2, 0, {}},
  };
  const WizardRecord& record = script->record;
  ASSERT_EQ(record.answerCount, static_cast<int32_t>(std::size(expected)));
  for (int32_t i = 0; i < record.answerCount; ++i) {
    SCOPED_TRACE(i);
    const DocumentAnswer& answer = record.answers[i];
    EXPECT_EQ(answer.phase, expected[i].phase);
    EXPECT_EQ(answer.result, expected[i].result);
    EXPECT_EQ(answer.entry, expected[i].entry);
    EXPECT_EQ(answer.pointer, expected[i].pointer);
    for (int t = 0; t < 3; ++t) {
      // A length below 0 marks an out cell that the document did not empty.
      EXPECT_GE(answer.texts[t].length, 0) << "out cell " << t << " not emptied";
      EXPECT_EQ(TextOf(answer.texts[t]), W(expected[i].texts[t]));
    }
  }
  // Answers are numbered in the order of the calls: 6 belongs to DocGetOptions and 9 to
  // DocCheckAddress.
  EXPECT_EQ(record.answers[6].flags[0], -1);  // options of the caller's block: 1, 0, 1
  EXPECT_EQ(record.answers[6].flags[1], 0);
  EXPECT_EQ(record.answers[6].flags[2], -1);
  EXPECT_EQ(record.answers[9].flags[0], 0);  // address 300 is out of range
}

}  // namespace
}  // namespace kv
