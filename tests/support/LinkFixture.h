// The inverter sink with tags and commands as the tag check and the kernel leave them, reached
// through the IDrEvent slots the kernel calls.
#pragma once

#include <string>

#include "model/VariantNumber.h"
#include "support/HostDoubles.h"
#include "support/RawSlots.h"
#include "support/SinkFixture.h"

namespace kv::test {

inline Variant TextValue(const char* ascii) {
  Variant v;
  VariantInitialize(&v);
  v.vt = VT_BSTR;
  v.bstrVal = BstrFromWide(WideAscii(ascii));
  return v;
}

// Item, station number and sub-address level 0, as a passed tag check stores them.
inline void ReadyTag(FakeTag& tag, int32_t item, int32_t station, int32_t sub = 0) {
  tag.itemIndex = item;
  tag.deviceAddresses[0] = station;
  tag.subAddresses[0] = sub;
}

// Takes over `value` (and any string it holds).
inline void SetVariant(OwnedVariant& cell, Variant value) {
  *cell.Out() = value;
}

// Flags as the kernel hands them over; 7 shows a flag the check did not write.
inline constexpr Bool16 kUnwritten = 7;

struct ReplyFlags {
  int32_t result;
  Bool16 accepted;
  Bool16 refused;
};

class LinkTest : public SinkTest {
 protected:
  int32_t SetupCommand(FakeTag& tag, FakeCommand& command, FakeCommandList& list) {
    return CallSlot<int32_t>(Event(), 3, static_cast<ITag*>(&tag), static_cast<ICommand*>(&command),
                             static_cast<ICommandList*>(&list), static_cast<ITagMgr*>(&manager));
  }

  ReplyFlags CheckReply(const std::string& reply, ICommand* command) {
    OwnedBstr text(WideBytes(reply));
    ReplyFlags flags{0, kUnwritten, kUnwritten};
    flags.result = CallSlot<int32_t>(Event(), 10, text.Get(), command, &flags.accepted,
                                     &flags.refused, static_cast<void*>(nullptr));
    return flags;
  }

  int32_t DecodeReply(const std::string& reply, ICommand* command) {
    OwnedBstr text(WideBytes(reply));
    return CallSlot<int32_t>(Event(), 11, text.Get(), command);
  }

  FakeTagMgr manager;
};

}  // namespace kv::test
