// The inverter sink driven as the kernel drives it, through the IDrEvent slots, one stage after
// the other: tag check -> command set-up -> reply check -> decode. The sink is attached to a
// bridge, works on a default parameter block and keeps the fixture's tag manager.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "event/MyEvent.h"
#include "support/AttachedSinkFixture.h"
#include "support/HostDoubles.h"
#include "support/RawSlots.h"
#include "support/TagValues.h"

namespace kv::test {

// The slots of the sink's interface that a link goes through.
inline constexpr int kSetupCommandSlot = 3;
inline constexpr int kCheckTagSlot = 7;
inline constexpr int kCheckReplySlot = 10;
inline constexpr int kDecodeReplySlot = 11;

// Item, station number and sub-address level 0, as a passed tag check stores them.
inline void ReadyTag(FakeTag& tag, int32_t item, int32_t station, int32_t sub = 0) {
  tag.itemIndex = item;
  tag.deviceAddresses[0] = station;
  tag.subAddresses[0] = sub;
}

// Flags as the kernel hands them over; 7 shows a flag the check did not write.
inline constexpr Bool16 kUnwritten = 7;
// The answer of a stage that did not run.
inline constexpr int32_t kNotRun = -1;

struct TagChecked {
  int32_t result;
  Bool16 valid;
};

struct ReplyFlags {
  int32_t result;
  Bool16 accepted;
  Bool16 refused;
};

// What each stage of one exchange answered; the stages after one that fails do not run.
struct Exchange {
  TagChecked checked{kNotRun, kUnwritten};
  int32_t setup = kNotRun;
  std::string request;  // request 0 of the command
  std::string reply;
  ReplyFlags flags{kNotRun, kUnwritten, kUnwritten};
  int32_t decoded = kNotRun;      // run for an accepted reply only, as a kernel does
  std::optional<TagValue> value;  // the tag's value after a decoding that succeeded

  bool Accepted() const { return flags.accepted == kTrue16; }
  bool Refused() const { return flags.refused == kTrue16; }
};

// The other end of the line: the reply that a request gets.
using Answer = std::function<std::string(const std::string& request)>;

inline Answer Replying(std::string reply) {
  return [reply = std::move(reply)](const std::string&) { return reply; };
}

// Where an exchange starts: at the tag check of the tag's address, or at the command set-up of
// a tag made ready by ReadyTag.
enum From : uint8_t { FromTagCheck, FromCommandSetUp };

class LinkTest : public AttachedSinkTest<TMyEvent> {
 protected:
  // The bridge has the sink release its host objects before it frees the sink, while the
  // kernel's objects are still alive.
  void TearDown() override {
    sink->ReleaseHostObjects();
    EXPECT_EQ(manager.refs, 1) << "the sink still holds the tag manager";
  }

  TagChecked CheckTag(FakeTag& tag) {
    TagChecked checked{kNotRun, kUnwritten};
    checked.result =
        CallSlot<int32_t>(Event(), kCheckTagSlot, static_cast<ITag*>(&tag), &checked.valid);
    return checked;
  }

  int32_t SetupCommand(FakeTag& tag, FakeCommand& command, FakeCommandList& list) {
    return CallSlot<int32_t>(Event(), kSetupCommandSlot, static_cast<ITag*>(&tag),
                             static_cast<ICommand*>(&command), static_cast<ICommandList*>(&list),
                             static_cast<ITagMgr*>(&manager));
  }

  ReplyFlags CheckReply(const std::string& reply, ICommand* command) {
    OwnedBstr text(WideBytes(reply));
    ReplyFlags flags{kNotRun, kUnwritten, kUnwritten};
    flags.result = CallSlot<int32_t>(Event(), kCheckReplySlot, text.Get(), command, &flags.accepted,
                                     &flags.refused, static_cast<void*>(nullptr));
    return flags;
  }

  int32_t DecodeReply(const std::string& reply, ICommand* command) {
    OwnedBstr text(WideBytes(reply));
    return CallSlot<int32_t>(Event(), kDecodeReplySlot, text.Get(), command);
  }

  // One exchange for `tag`, served by `command` alone: the stages from `from` on, with the reply
  // `answer` gives to the command's request.
  Exchange Run(From from, FakeTag& tag, FakeCommand& command, const Answer& answer) {
    Exchange exchange;
    if (from == FromTagCheck) {
      exchange.checked = CheckTag(tag);
      if (exchange.checked.result != 0 || exchange.checked.valid != kTrue16) return exchange;
    }
    command.AddTag(&tag);
    FakeCommandList list;
    exchange.setup = SetupCommand(tag, command, list);
    if (exchange.setup != 0) return exchange;
    exchange.request = command.request(0);
    exchange.reply = answer(exchange.request);
    exchange.flags = CheckReply(exchange.reply, &command);
    if (!exchange.Accepted()) return exchange;
    exchange.decoded = DecodeReply(exchange.reply, &command);
    if (exchange.decoded == 0) exchange.value = ValueOf(tag.value.Value());
    return exchange;
  }

  FakeTagMgr manager;
};

}  // namespace kv::test
