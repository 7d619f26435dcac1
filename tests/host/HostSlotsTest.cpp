// The host interfaces' methods sit at the slots the host's objects have them.
#include <gtest/gtest.h>

#include "support/HostDoubles.h"
#include "support/RawSlots.h"

namespace kv::test {
namespace {

// Calls the fakes through bare slot numbers instead of through their interfaces and compares what
// each fake puts in its calls list with the name expected for that slot. A SlotCase pairs a slot
// with that record, arguments included as the fake prints them. CallSlot takes the return type and
// the arguments from the call itself, so each loop gathers slots of like signature and branches
// where one differs. The slot is a plain number at run time, so the compiler cannot notice a
// signature that does not fit it; a new row has to land in the right branch.
struct SlotCase {
  int slot;
  const char* recorded;
};

TEST(HostSlots, TagMethods) {
  const SlotCase getters[] = {{6, "GetSubAddress 0"}, {8, "GetDeviceAddress 0"},
                              {14, "GetItemIndex"},   {16, "GetDeviceIndex"},
                              {18, "GetDeviceType"},  {28, "IsStatusTag"}};
  for (const SlotCase& c : getters) {
    SCOPED_TRACE(c.slot);
    FakeTag tag;
    if (c.slot == 6 || c.slot == 8)
      CallSlot<int32_t>(&tag, c.slot, int32_t{0});
    else if (c.slot == 28)
      CallSlot<Bool16>(&tag, c.slot);
    else
      CallSlot<int32_t>(&tag, c.slot);
    // Stops the test before calls[0] is read from an empty list, and shows that one slot leads to
    // exactly one recorded call.
    ASSERT_EQ(tag.calls.size(), 1u);
    EXPECT_EQ(tag.calls[0], c.recorded);
  }
  const SlotCase setters[] = {{13, "SetItemIndex 9"},  {15, "SetDeviceIndex 9"},
                              {17, "SetDeviceType 9"}, {20, "SetAccess 9"},
                              {27, "SetStatusTag 9"},  {29, "SetItemFlag 9"}};
  for (const SlotCase& c : setters) {
    SCOPED_TRACE(c.slot);
    FakeTag tag;
    // Slots 27 and 29 take a Bool16, the others an int32_t. The 9 must come through as 9, so a
    // flag reduced to true or false on the way would show.
    if (c.slot >= 27)
      CallSlot<void>(&tag, c.slot, Bool16{9});
    else
      CallSlot<void>(&tag, c.slot, int32_t{9});
    ASSERT_EQ(tag.calls.size(), 1u);
    EXPECT_EQ(tag.calls[0], c.recorded);
  }
  // Two different numbers show the order of the arguments: swapped, the record would read
  // "SetSubAddress 7 1".
  const SlotCase pairs[] = {{5, "SetSubAddress 1 7"}, {7, "SetDeviceAddress 1 7"}};
  for (const SlotCase& c : pairs) {
    FakeTag tag;
    CallSlot<void>(&tag, c.slot, int32_t{1}, int32_t{7});
    // at() throws on an empty list, so a slot that recorded nothing fails the test instead of
    // reading past the end.
    EXPECT_EQ(tag.calls.at(0), c.recorded);
  }
  const SlotCase outs[] = {{3, "GetAddress"},
                           {10, "GetValue"},
                           {12, "GetItemName"},
                           {23, "GetWriteValue"},
                           {9, "SetValue"}};
  for (const SlotCase& c : outs) {
    FakeTag tag("MODE0");
    OwnedVariant value;
    // Starts null because only slots 3 and 12 are handed its address, while the free below runs
    // for every case.
    Bstr text = nullptr;
    if (c.slot == 3 || c.slot == 12)
      CallSlot<void>(&tag, c.slot, &text);
    else
      CallSlot<void>(&tag, c.slot, value.Get());
    BstrFree(text);
    EXPECT_EQ(tag.calls.at(0), c.recorded);
  }
  FakeTag tag;
  // A method added or removed ahead of this one would move it off slot 37.
  CallSlot<void>(&tag, 37);
  EXPECT_EQ(tag.calls.at(0), "Reserved37");
}

TEST(HostSlots, CommandMethods) {
  const SlotCase plain[] = {{4, "GetTagCount"}, {8, "GetRequestCount"}, {10, "GetRequestIndex"},
                            {17, "IsWrite"},    {18, "GetRangeStart"},  {19, "GetRangeEnd"},
                            {27, "HasRange"},   {33, "Reserved33"}};
  for (const SlotCase& c : plain) {
    SCOPED_TRACE(c.slot);
    FakeCommand command;
    if (c.slot == 17 || c.slot == 27)
      CallSlot<Bool16>(&command, c.slot);
    else if (c.slot == 33)
      CallSlot<void>(&command, c.slot);
    else
      CallSlot<int32_t>(&command, c.slot);
    EXPECT_EQ(command.calls.at(0), c.recorded);
  }
  const SlotCase setters[] = {{7, "SetRequestCount 3"},
                              {13, "SetValid 3"},
                              {15, "SetTimeout 3"},
                              {21, "SetRetries 3"},
                              {25, "SetStatusCommand 3"}};
  for (const SlotCase& c : setters) {
    SCOPED_TRACE(c.slot);
    FakeCommand command;
    if (c.slot == 13 || c.slot == 25)
      CallSlot<void>(&command, c.slot, Bool16{3});
    else
      CallSlot<void>(&command, c.slot, int32_t{3});
    EXPECT_EQ(command.calls.at(0), c.recorded);
  }
  FakeTag tag;  // outlives the command that keeps a reference to it
  FakeCommand command;
  // The cast makes CallSlot pass an ITag pointer; the argument's type is deduced, and a FakeTag
  // pointer need not hold the same address.
  CallSlot<void>(&command, 5, static_cast<ITag*>(&tag));
  ITag* back = nullptr;
  CallSlot<void>(&command, 6, int32_t{0}, &back);
  EXPECT_EQ(back, &tag);
  // The pointer handed out by slot 6 carries a reference of its own, given back here.
  back->Release();
  CallSlot<void>(&command, 11, int32_t{0}, static_cast<Bstr>(nullptr));
  FakeCommand other;
  // The result is a Bool8, unlike the Bool16 of slots 17 and 27; read wider, it could take in bits
  // the method never set.
  EXPECT_EQ((CallSlot<Bool8>(&command, 20, static_cast<ICommand*>(&other))), 1);
  EXPECT_EQ(command.calls,
            (std::vector<std::string>{"AddTag", "GetTag 0", "SetRequest 0", "SameRequest"}));
}

TEST(HostSlots, ListAndChannelMethods) {
  FakeCommand command;
  FakeCommandList list;
  list.commands = {&command};
  EXPECT_EQ(CallSlot<int32_t>(&list, 4), 1);
  ICommand* got = nullptr;
  CallSlot<void>(&list, 3, int32_t{0}, &got);
  EXPECT_EQ(got, &command);
  got->Release();

  FakeComm channel;
  // True is recorded as -1, a 16-bit value with every bit set, and not as 1.
  CallSlot<void>(&channel, 8, kTrue16);
  EXPECT_EQ(channel.calls.at(0), "SetChannelFlag -1");
}

}  // namespace
}  // namespace kv::test
