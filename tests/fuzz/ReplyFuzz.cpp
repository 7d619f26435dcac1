// Replies against a fixed set of commands, each set up as the kernel sets them up: a read of
// every item, merged ALM and STS reads, writes, and the commands of link-status tags. Every
// command checks and then decodes the same reply.
//
// Input: a line with the value the tags hold before the reply (FuzzInput.h; empty: none), then
// the reply bytes, all that is left.
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "FuzzInput.h"
#include "FuzzSink.h"
#include "ReplyOracle.h"

namespace kv::fuzz {
namespace {

using test::FakeCommand;
using test::FakeCommandList;
using test::FakeTag;
using test::FakeTagMgr;

struct CommandDef {
  std::vector<const char*> addresses;  // the first sets the command up, the others merge in
  const char* writeValue;              // null for a read
};

const CommandDef kCommands[] = {
    {{"MODE0"}, nullptr},
    {{"FRE_OUTPUT0"}, nullptr},
    {{"CUR_OUTPUT0"}, nullptr},
    {{"VOL_OUTPUT0"}, nullptr},
    {{"ALM0"}, nullptr},
    {{"STS0"}, nullptr},
    {{"FRE_OUTPUT3:0"}, nullptr},
    {{"ALM0", "ALM1"}, nullptr},
    {{"STS3:0", "STS3:1", "STS3:2", "STS3:3", "STS3:4", "STS3:5", "STS3:6", "STS3:7"}, nullptr},
    {{"FRE_SET0"}, "i4 5000"},
    {{"POWER0"}, "i4 2"},
    {{"MODE0"}, "r8 2.5"},
    {{"FRE_SET3:0"}, "bstr 12.5"},
    {{"COMMLINK"}, nullptr},
    {{"DEVICELINK0:"}, nullptr},
};

// Set up once: the checks and the decoding change nothing but the tags' values, which every
// input sets afresh.
class CommandSet {
 public:
  explicit CommandSet(TMyEvent& sink) : sink_(sink), event_(sink.EventInterface()) {
    for (const CommandDef& def : kCommands) SetUp(def);
  }
  // The sink keeps the set's tag manager.
  ~CommandSet() { sink_.ReleaseHostObjects(); }

  void SetValues(std::string_view valueLine) {
    for (FakeTag& tag : tags_) {
      SetVariantFromLine(tag.value, valueLine);
      tag.calls.clear();
    }
  }
  CommandSet(const CommandSet&) = delete;
  CommandSet& operator=(const CommandSet&) = delete;

  std::deque<FakeCommand>& Commands() { return commands_; }

 private:
  void SetUp(const CommandDef& def) {
    FakeCommandList list;
    FakeCommand* first = nullptr;
    for (const char* address : def.addresses) {
      FakeTag& tag = tags_.emplace_back(address);
      if (def.writeValue) SetVariantFromLine(tag.writeValue, def.writeValue);
      Bool16 valid = 0;
      KV_FUZZ_CHECK(event_->CheckTag(&tag, &valid) == 0 && valid);
      FakeCommand& command = first ? spare_.emplace_back(def.writeValue != nullptr)
                                   : commands_.emplace_back(def.writeValue != nullptr);
      command.AddTag(&tag);
      KV_FUZZ_CHECK(event_->SetupCommand(&tag, &command, &list, &manager_) == 0);
      if (!first) {
        first = &command;
        list.commands.push_back(first);
      }
    }
    KV_FUZZ_CHECK(first->tags.size() == def.addresses.size());
  }

  TMyEvent& sink_;
  IDrEvent* event_;
  FakeTagMgr manager_;
  // Declared before the commands, which hold references to them.
  std::deque<FakeTag> tags_;
  std::deque<FakeCommand> commands_;
  std::deque<FakeCommand> spare_;  // set up, then merged into the first of their group
};

}  // namespace
}  // namespace kv::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kv;
  using namespace kv::fuzz;
  FuzzInput input(data, size);
  const std::string_view valueLine = input.Line();
  const std::string_view reply = input.Rest();
  static const auto sink = LineSink();
  static CommandSet set(*sink);
  IDrEvent* event = sink->EventInterface();
  set.SetValues(valueLine);
  for (test::FakeCommand& command : set.Commands()) {
    command.calls.clear();
    const bool status = command.statusCommand == true;
    const CheckAnswer answer = CheckReplyThrough(event, reply, command);
    if (!status) ExpectCheckAnswer(reply, command, answer);
    const auto before = ValuesBefore(command);
    const int32_t decoded = DecodeReplyThrough(event, reply, command);
    KV_FUZZ_CHECK(decoded == 0 || decoded == 1);
    if (!status && answer.accepted == kTrue16 && decoded == 0)
      ExpectDecodedValues(reply, command, before);
  }
  return 0;
}
