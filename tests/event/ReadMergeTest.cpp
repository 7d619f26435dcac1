// Merging of equal reads against long kernel lists that change between set-ups: the sink must
// merge into exactly the commands a scan of the whole list finds equal.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <random>
#include <string>
#include <vector>

#include "model/ExtDefine.h"
#include "support/LinkFixture.h"

namespace kv::test {
namespace {

constexpr int kBuildRequestSlot = 18;

class ReadMerging : public LinkTest {
 public:
  using AttachedSinkTest::Event;
  using LinkTest::SetupCommand;
};

// A kernel's channel: it sets up commands through the sink, lists what stays valid and
// changes its lists in the ways a kernel may: it adds a new command anywhere, removes, reorders
// and empties, adds commands of its own. It never lists one command twice, nor puts back one it
// removed. Every command and tag lives to the end.
class Kernel {
 public:
  Kernel(ReadMerging& test, uint32_t seed) : test_(test), random_(seed) {}

  // A new read of a random item and station; false when the sink merged otherwise than a scan
  // of the list would.
  bool SetUpRead(std::string& why) {
    static constexpr int32_t kItems[] = {ItemMode, ItemFreOutput, ItemAlm, ItemSts};
    FakeTag& tag = NewTag(kItems[Pick(4)], 1 + Pick(6));
    FakeCommand& command = NewCommand(tag);
    FakeCommandList& list = Lists();
    std::vector<size_t> tagsBefore;
    for (ICommand* listed : list.commands)
      tagsBefore.push_back(listed ? Fake(listed).tags.size() : 0);
    if (test_.SetupCommand(tag, command, list) != 0) {
      why = "read refused";
      return false;
    }
    const std::string frame = command.request(0);
    bool anyEqual = false;
    for (size_t i = 0; i < list.commands.size(); ++i) {
      if (!list.commands[i]) continue;
      FakeCommand& listed = Fake(list.commands[i]);
      const bool equal = &listed != &command && listed.request(0) == frame;
      anyEqual = anyEqual || equal;
      const size_t added = listed.tags.size() - tagsBefore[i];
      if (added != (equal ? 1u : 0u)) {
        why = "listed command " + std::to_string(i) + " of " +
              std::to_string(list.commands.size()) + " got " + std::to_string(added) +
              " tags, not " + std::to_string(equal ? 1 : 0) + ", for request " + Printable(frame) +
              " (it sends " + Printable(listed.request(0)) + ")";
        return false;
      }
    }
    if (command.valid != !anyEqual) {
      why = "valid mark differs for request " + Printable(frame);
      return false;
    }
    if (!anyEqual) List(command);
    return true;
  }

  // One change of the kind a kernel may make to its lists.
  void Change() {
    FakeCommandList& list = Lists();
    auto& commands = list.commands;
    switch (Pick(8)) {
      case 0:
        commands.clear();
        break;
      case 1:
        commands.resize(commands.size() - std::min<size_t>(commands.size(), 1 + Pick(3)));
        break;
      case 2:
        if (!commands.empty()) commands.erase(commands.begin() + Pick(Size(commands)));
        break;
      case 3:
        if (commands.size() > 1)
          std::swap(commands[Pick(Size(commands))], commands[Pick(Size(commands))]);
        break;
      case 4:  // a command of the kernel's own, with a request the sink did not build
        commands.push_back(&NewForeign());
        break;
      case 5:  // a rebuilt request, for a station the tag now has
        if (!commands.empty()) {
          ICommand* rebuilt = commands[Pick(Size(commands))];
          if (rebuilt) Rebuild(Fake(rebuilt));
        }
        break;
      case 6:
        current_ = 1 - current_;
        break;
      case 7:  // a null entry
        commands.push_back(nullptr);
        break;
    }
  }

 private:
  static FakeCommand& Fake(ICommand* command) { return *static_cast<FakeCommand*>(command); }
  static int32_t Size(const std::vector<ICommand*>& commands) {
    return static_cast<int32_t>(commands.size());
  }
  static std::string Printable(const std::string& frame) {
    std::string text;
    for (const char c : frame) {
      if (c >= ' ') {
        text += c;
        continue;
      }
      text += '<';
      text += std::to_string(c);
      text += '>';
    }
    return text;
  }

  int32_t Pick(int32_t below) {
    return std::uniform_int_distribution<int32_t>(0, below - 1)(random_);
  }
  FakeCommandList& Lists() { return lists_[current_]; }

  FakeTag& NewTag(int32_t item, int32_t station) {
    FakeTag& tag = tags_.emplace_back();
    ReadyTag(tag, item, station);
    return tag;
  }
  FakeCommand& NewCommand(FakeTag& tag) {
    FakeCommand& command = commands_.emplace_back();
    command.AddTag(&tag);
    return command;
  }
  FakeCommand& NewForeign() {
    FakeCommand& command = commands_.emplace_back();
    static const char* const kFrames[] = {
        "\x05"
        "016F512\r",
        "\x05"
        "027A50F\r",
        "COMMLINK"};
    command.requests[0] = WideBytes(kFrames[Pick(3)]);
    return command;
  }

  // Mostly at the end; sometimes in the middle, taking another command's place, or not at all.
  void List(FakeCommand& command) {
    auto& commands = Lists().commands;
    const int32_t where = Pick(20);
    if (where == 0 && !commands.empty())
      commands[Pick(Size(commands))] = &command;
    else if (where == 1)
      commands.insert(commands.begin() + Pick(Size(commands) + 1), &command);
    else if (where != 2)
      commands.push_back(&command);
  }

  void Rebuild(FakeCommand& command) {
    if (command.tags.empty()) return;
    auto& tag = *static_cast<FakeTag*>(command.tags[0].Get());
    if (tag.itemIndex == kNoItem) return;
    tag.deviceAddresses[0] = 1 + Pick(6);
    CallSlot<int32_t>(test_.Event(), kBuildRequestSlot, static_cast<ICommand*>(&command),
                      static_cast<ICommandList*>(&Lists()));
  }

  ReadMerging& test_;
  std::mt19937 random_;
  std::deque<FakeTag> tags_;
  std::deque<FakeCommand> commands_;
  FakeCommandList lists_[2];
  int current_ = 0;
};

TEST_F(ReadMerging, MergesIntoWhatAScanOfTheListFindsEqual) {
  // Every kernel lives to the end, so that no command takes the address of an earlier one.
  std::deque<Kernel> kernels;
  for (const uint32_t seed : {1u, 2u, 3u, 4u}) {
    SCOPED_TRACE(seed);
    Kernel& kernel = kernels.emplace_back(*this, seed);
    for (int step = 0; step < 1500; ++step) {
      std::string why;
      if (!kernel.SetUpRead(why)) FAIL() << "step " << step << ": " << why;
      if (step % 4 == 3) kernel.Change();
    }
  }
}

// The list as a kernel builds it at start-up, long enough that a scan would cost.
TEST_F(ReadMerging, LongListGrowingAtItsEnd) {
  std::deque<FakeTag> tags;
  std::deque<FakeCommand> commands;
  FakeCommandList list;
  for (int32_t round = 0; round < 3; ++round) {
    for (int32_t station = 0; station < 200; ++station) {
      SCOPED_TRACE(station);
      FakeTag& tag = tags.emplace_back();
      ReadyTag(tag, ItemFreOutput, station);
      FakeCommand& command = commands.emplace_back();
      command.AddTag(&tag);
      ASSERT_EQ(SetupCommand(tag, command, list), 0);
      EXPECT_EQ(command.valid, round == 0);
      if (round == 0) list.commands.push_back(&command);
      FakeCommand& first = commands[static_cast<size_t>(station)];
      EXPECT_EQ(first.tags.size(), static_cast<size_t>(round + 1));
    }
  }
}

// A command the kernel lists twice serves a merged tag twice, as a scan of the list finds it.
TEST_F(ReadMerging, CommandListedTwice) {
  std::deque<FakeTag> tags;  // outlive the command that keeps them
  FakeTag first;
  ReadyTag(first, ItemSts, 3, 1);
  FakeCommand listed;
  listed.AddTag(&first);
  FakeCommandList list;
  ASSERT_EQ(SetupCommand(first, listed, list), 0);
  list.commands = {&listed, &listed};
  for (int32_t bit = 2; bit < 4; ++bit) {
    FakeTag& tag = tags.emplace_back();
    ReadyTag(tag, ItemSts, 3, bit);
    FakeCommand command;
    command.AddTag(&tag);
    ASSERT_EQ(SetupCommand(tag, command, list), 0);
    EXPECT_EQ(command.valid, false);
    EXPECT_EQ(std::count(command.calls.begin(), command.calls.end(), "SetValid 0"), 2);
  }
  EXPECT_EQ(listed.tags.size(), 5u);
}

// A listed command that no longer sends the request the sink gave it is not merged into.
TEST_F(ReadMerging, ListedCommandWithAnotherRequestNow) {
  FakeTag first;
  ReadyTag(first, ItemFreOutput, 1);
  FakeCommand listed;
  listed.AddTag(&first);
  FakeCommandList list;
  ASSERT_EQ(SetupCommand(first, listed, list), 0);
  list.commands.push_back(&listed);
  const std::string frame = listed.request(0);
  listed.requests[0] = WideBytes(
      "\x05"
      "026F513\r");

  FakeTag second;
  ReadyTag(second, ItemFreOutput, 1);
  FakeCommand command;
  command.AddTag(&second);
  ASSERT_EQ(SetupCommand(second, command, list), 0);
  EXPECT_EQ(command.request(0), frame);
  EXPECT_EQ(command.valid, true);
  EXPECT_EQ(listed.tags.size(), 1u);
}

}  // namespace
}  // namespace kv::test
