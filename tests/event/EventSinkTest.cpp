// The sink as the kernel sees it: IDrEvent slots, properties, options, kept host objects.
#include <gtest/gtest.h>

#include "base/CountedText.h"
#include "model/VariantNumber.h"
#include "platform/CodePage.h"
#include "support/BlockFixture.h"
#include "support/HostDoubles.h"
#include "support/RawSlots.h"
#include "support/SinkFixture.h"
#include "support/TagValues.h"

namespace kv::test {
namespace {

using EventSink = SinkTest;

TEST_F(EventSink, AnswersOnlyItsOwnInterface) {
  // A pointer value that no query returns, so the checks prove that the out argument was written
  // both on success and on refusal.
  void* object = reinterpret_cast<void*>(1);
  EXPECT_EQ(CallSlot<HResult>(Event(), 0, &kIDrEventId, &object), 0);
  EXPECT_EQ(object, Event());
  // Even IUnknown is refused: the sink answers for IDrEvent and for none of these, and clears the
  // pointer.
  for (const Guid* other : {&kIUnknownId, &kITagId, &kICommandId}) {
    object = reinterpret_cast<void*>(1);
    EXPECT_EQ(CallSlot<HResult>(Event(), 0, other, &object), kNoInterface);
    EXPECT_EQ(object, nullptr);
  }
}

// Slots 1 and 2 are the usual AddRef and Release. Both answer -1 and change nothing, so the host's
// releases cannot destroy the sink; its owner decides how long it lives.
TEST_F(EventSink, ReferenceCountingDoesNothing) {
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(CallSlot<int32_t>(Event(), 1), -1);
    EXPECT_EQ(CallSlot<int32_t>(Event(), 2), -1);
  }
  // A null out argument is accepted and answered with 0.
  EXPECT_EQ(Event()->GetInterval(nullptr), 0);  // still alive
}

// Names are matched with their exact case: "DeviceName" has a text, "DEVICENAME" does not. An
// unknown name is no error; the call still returns 0 and leaves an empty variant.
TEST_F(EventSink, Properties) {
  struct Case {
    const char* name;
    uint16_t vt;
    std::string text;  // 8-bit, for text answers
  };
  const Case cases[] = {
      {"WriteQueueOverrite", VT_BOOL, ""},
      {"WriteQueueOverflow", VT_BOOL, ""},
      {"NewDllFilename", VT_BSTR, "Korvadine.dll"},
      {"DeviceName", VT_BSTR, "\xC8\xFD\xC1\xE2\xB1\xE4\xC6\xB5\xC6\xF7"},
      {"moduleinfo", VT_BSTR, ""},
      {"DEVICENAME", VT_EMPTY, ""},
      {"ModuleInfo", VT_EMPTY, ""},
      {"", VT_EMPTY, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OwnedBstr name(WideAscii(c.name));
    Variant value = IntegerVariant(99);  // the method empties it first
    EXPECT_EQ(CallSlot<int32_t>(Event(), 19, name.Get(), &value), 0);
    EXPECT_EQ(value.vt, c.vt);
    if (c.vt == VT_BOOL) {
      EXPECT_EQ(value.boolVal, kTrue16);
    }
    if (c.vt == VT_BSTR) {
      EXPECT_EQ(WideToAnsi(WideFromBstr(value.bstrVal)), c.text);
    }
    // The answer's string belongs to the caller, and a plain Variant does not free itself.
    VariantClearValue(&value);
  }
}

// Used entries appear in index order, each as its type name and address in brackets followed by
// two spaces. The entry's number is not part of the text, so entry 3 simply follows entry 0.
TEST_F(EventSink, ModuleInfoListsUsedEntriesWithFullWidthColon) {
  UseEntry(sink->PDB(), 0, DeviceTypeA500, "1");
  UseEntry(sink->PDB(), 3, DeviceTypeF500, "2");
  UseEntry(sink->PDB(), 5, DeviceTypeE500, "9");
  // The address "9" stays in the block; the entry must be left out because of its type alone.
  sink->PDB().Devices[5].TypeIndex = DeviceTypeNone;  // no longer in use
  // The literals are split after \xBA because a hexadecimal escape takes in every hexadecimal
  // digit that follows, and the address digit would become part of it.
  const std::string expected = std::string("[") + std::string(DeviceTypeNamesAnsi[0]) +
                               "\xA3\xBA"
                               "1]  [" +
                               std::string(DeviceTypeNamesAnsi[2]) +
                               "\xA3\xBA"
                               "2]  ";
  EXPECT_EQ(sink->BuildModuleInfo(), expected);

  OwnedBstr name(WideAscii("moduleinfo"));
  OwnedVariant value;
  ASSERT_EQ(Event()->GetProperty(name.Get(), value.Get()), 0);
  EXPECT_EQ(WideToAnsi(WideFromBstr(value.Value().bstrVal)), expected);
}

// The rows build on one another: a value that cannot be converted answers 1 and keeps the previous
// setting, so the last two rows still expect the 120 stored from text. Changing their order
// changes the expected numbers.
TEST_F(EventSink, MinScanTime) {
  struct Case {
    const char* name;
    Variant value;
    int32_t result;
    int32_t expected;
  };
  // Not const, because each row's variant is cleared through its address once it has been used.
  Case cases[] = {
      {"integer", IntegerVariant(250), 0, 250},
      {"above 16 bits", IntegerVariant(70000), 0, 70000},
      {"half to even", RealVariant(2.5), 0, 2},
      {"decimal text", TextValue("120"), 0, 120},
      {"not a number", TextValue("fast"), 1, 120},
      {"not finite", RealVariant(1e300), 1, 120},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    OwnedBstr name(WideAscii("MinScanTime"));
    EXPECT_EQ(CallSlot<int32_t>(Event(), 20, name.Get(), c.value), c.result);
    EXPECT_EQ(sink->MinScanTime(), c.expected);
    VariantClearValue(&c.value);
  }
  // Lower case makes this an unknown name: the call answers 0, and the 5 is not stored.
  OwnedBstr other(WideAscii("minscantime"));
  EXPECT_EQ(Event()->SetProperty(other.Get(), IntegerVariant(5)), 0);
  EXPECT_EQ(sink->MinScanTime(), 120);
}

TEST_F(EventSink, LogFileNameFromThePort) {
  struct Case {
    std::string port;
    std::string expected;
  };
  // Characters that Windows forbids in file names, and control characters, each become one
  // underscore; dots stay. \\.\COM10 turns into __._COM10 after the joining underscore. The nine
  // characters of the next row give nine underscores plus that one, ten in all.
  const Case cases[] = {
      {"COM1", "Korvadine.dll_COM1.log"},
      {"COM12", "Korvadine.dll_COM12.log"},
      {"", "Korvadine.dll_.log"},
      {"\\\\.\\COM10", "Korvadine.dll___._COM10.log"},
      {"/:*?\"<>|\x01", "Korvadine.dll__________.log"},
      {"COM\x7F"
       "1",
       "Korvadine.dll_COM_1.log"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.port);
    // The port name lies at the start of the communication settings as a counted text of at most
    // 10 characters; the longest ports above have 9.
    auto& port = *reinterpret_cast<TCountedText<10>*>(sink->PDB().CommSettings);
    WriteCounted(port, c.port);
    // Not a real string, so the method must overwrite it without trying to free it.
    Bstr name = reinterpret_cast<Bstr>(1);  // cleared before use
    EXPECT_EQ(CallSlot<int32_t>(Event(), 12, &name), 0);
    EXPECT_EQ(WideToAnsi(WideFromBstr(name)), c.expected);
    BstrFree(name);
  }
}

// Any non-zero option byte is reported as -1, the 16-bit true: 7 and 1 both give -1, and 0 gives
// 0. The flags start at 5 so that an unwritten one is noticed.
TEST_F(EventSink, OptionsIntervalAndFixedAnswers) {
  sink->PDB().Option1 = 0;
  sink->PDB().Option2 = 7;
  sink->PDB().Option3 = 1;
  // The largest 16-bit value shows that the interval widens without sign, to 65535 and not to -1.
  sink->PDB().Interval = 0xFFFF;
  Bool16 f1 = 5, f2 = 5, f3 = 5;
  EXPECT_EQ(CallSlot<int32_t>(Event(), 13, &f1, &f2, &f3), 0);
  EXPECT_EQ(f1, 0);
  EXPECT_EQ(f2, -1);
  EXPECT_EQ(f3, -1);
  int32_t interval = 0;
  EXPECT_EQ(CallSlot<int32_t>(Event(), 14, &interval), 0);
  EXPECT_EQ(interval, 65535);
  int32_t option = 9;
  EXPECT_EQ(CallSlot<int32_t>(Event(), 15, int32_t{4}, &option), 0);
  EXPECT_EQ(option, 0);
  Bool16 flag = 0;
  EXPECT_EQ(CallSlot<int32_t>(Event(), 16, &flag), 0);
  EXPECT_EQ(flag, -1);
}

// These slots have nothing to give. They must still answer 0, accept null objects, and set their
// out pointers to null so that the host never uses a leftover value.
TEST_F(EventSink, OutArgumentsAreCleared) {
  IUnknown* object = reinterpret_cast<IUnknown*>(1);
  EXPECT_EQ(CallSlot<int32_t>(Event(), 4, &object), 0);
  EXPECT_EQ(object, nullptr);
  Bstr text = reinterpret_cast<Bstr>(1);
  EXPECT_EQ(CallSlot<int32_t>(Event(), 9, static_cast<IUnknown*>(nullptr),
                              static_cast<IUnknown*>(nullptr), &text, int32_t{0}),
            0);
  EXPECT_EQ(text, nullptr);
  EXPECT_EQ(CallSlot<int32_t>(Event(), 8, static_cast<IUnknown*>(nullptr),
                              static_cast<IUnknown*>(nullptr), int32_t{0}),
            0);
  EXPECT_EQ(CallSlot<int32_t>(Event(), 17, static_cast<IUnknown*>(nullptr)), 0);
}

// The fakes start with one reference. Keeping one adds a second, and setting another object
// releases the one kept before, so first goes 1, 2, 1 while second ends at 2.
TEST_F(EventSink, KeepsChannelAndLogUntilReleased) {
  FakeComm first, second;
  FakeLogFile log1, log2;
  EXPECT_EQ(CallSlot<int32_t>(Event(), 5, static_cast<IComm*>(&first)), 0);
  EXPECT_EQ(first.refs, 2);
  EXPECT_EQ(first.channelFlags, std::vector<Bool16>{kTrue16});
  EXPECT_EQ(Event()->SetComm(&second), 0);
  EXPECT_EQ(first.refs, 1);
  EXPECT_EQ(second.refs, 2);
  EXPECT_EQ(sink->Channel(), &second);

  EXPECT_EQ(CallSlot<int32_t>(Event(), 6, static_cast<ILogFile*>(&log1)), 0);
  EXPECT_EQ(Event()->SetLogFile(&log2), 0);
  EXPECT_EQ(log1.refs, 1);
  EXPECT_EQ(log2.refs, 2);
  EXPECT_TRUE(log2.calls.empty());  // kept, never called

  // Needed before the test ends: the fakes are locals and disappear before the fixture's sink,
  // which must hold no pointer to them by then.
  sink->ReleaseHostObjects();
  EXPECT_EQ(second.refs, 1);
  EXPECT_EQ(log2.refs, 1);
  EXPECT_EQ(sink->Channel(), nullptr);
  EXPECT_EQ(sink->Log(), nullptr);
}

// The generic sink answers 0 as well but takes no reference and makes no call, so keeping the
// channel is the derived sink's work.
TEST_F(EventSink, GenericSinkKeepsNoChannel) {
  TDrEvent generic(nullptr);
  FakeComm channel;
  EXPECT_EQ(generic.EventInterface()->SetComm(&channel), 0);
  EXPECT_EQ(channel.refs, 1);
  EXPECT_TRUE(channel.calls.empty());
}

}  // namespace
}  // namespace kv::test
