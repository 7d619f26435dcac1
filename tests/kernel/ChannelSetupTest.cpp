// IniDriver through the working kernel refuses a channel it cannot run, naming the byte, the
// file, the setting or the port, and leaves no channel behind.
#include <gtest/gtest.h>

#include <functional>

#include "support/KernelChannel.h"

namespace kv::test {
namespace {

// A project that is valid for the channel, so that a refusal comes from the one thing a case
// changes.
constexpr const char* kTags = "Mode1 = MODE0\n";

class ChannelSetup : public KernelChannelTest {};

TEST_F(ChannelSetup, RefusesWhatItCannotRunAndSaysWhy) {
  struct Case {
    const char* name;
    // Takes the whole fixture, because a case may alter the parameter block, the host's settings
    // or the project file.
    std::function<void(ChannelSetup&)> change;
    const char* expected;
  };
  const Case cases[] = {
      {"baud rate byte", [](ChannelSetup& t) { t.block.At(13) = 9; }, "byte 13 (baud rate) is 9"},
      {"data bits byte", [](ChannelSetup& t) { t.block.At(12) = 9; }, "byte 12 (data bits) is 9"},
      {"parity byte", [](ChannelSetup& t) { t.block.At(14) = 3; }, "byte 14 (parity) is 3"},
      {"stop bits byte", [](ChannelSetup& t) { t.block.At(15) = 1; }, "byte 15 (stop bits) is 1"},
      {"no port name", [](ChannelSetup& t) { t.block.SetPort(""); }, "names no port"},
      {"no project setting",
       [](ChannelSetup& t) { t.host.SetSetting("KORVADINE_PROJECT", nullptr); },
       "no project file; set KORVADINE_PROJECT"},
      {"project file missing",
       [](ChannelSetup& t) {
         t.host.SetSetting("KORVADINE_PROJECT", (t.scratch.Path() / "none.txt").string().c_str());
       },
       "cannot read the project file"},
      {"no section for the channel",
       [](ChannelSetup& t) {
         const auto file = t.scratch.Write("other.txt", "[channel 2]\nA = MODE0\n");
         t.host.SetSetting("KORVADINE_PROJECT", file.string().c_str());
       },
       "no section [channel 1]"},
      {"a tag name twice", [](ChannelSetup& t) { t.Project("A = MODE0\nA = MODE1:0\n"); },
       "the tag name 'A' is used twice"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one fixture, so block and project are put back before each. The change must
    // come last, or Project would replace the setting that some cases alter.
    block = FactoryBlock();
    Project(kTags);
    c.change(*this);
    const Answer answer = host.IniDriver(kChannel, block);
    EXPECT_FALSE(answer.ok);
    EXPECT_NE(answer.text.find(c.expected), std::string::npos) << answer.text;
    EXPECT_EQ(host.TagCount(kChannel), -1) << "a refused channel shows no table";
    // Called after a refused IniDriver too, so that the next case starts with no driver left over.
    host.FreeDriver();
  }
}

TEST_F(ChannelSetup, NamesAPortThatCannotBeOpenedWithTheSystemsReason) {
  block.SetPort("COM200");
  const Answer answer = Start(kTags);
  EXPECT_FALSE(answer.ok);
  const size_t named = answer.text.find("COM200");
  const size_t failed = answer.text.find(": cannot open: ");
  // Both positions must be found before they are used: npos + 15 wraps round to 14, and the length
  // check below would then pass without any reason in the text.
  ASSERT_NE(named, std::string::npos) << answer.text;
  ASSERT_NE(failed, std::string::npos) << answer.text;
  EXPECT_LT(named, failed);
  // 15 is the length of ": cannot open: ", so at least one character of the system's reason has to
  // follow it.
  EXPECT_GT(answer.text.size(), failed + 15) << "no reason given: " << answer.text;
}

TEST_F(ChannelSetup, TableEntriesAnswerForAChannelThatIsNotThere) {
  // No IniDriver has run in this test. The count answers -1 and not 0, which keeps a missing
  // channel apart from one without tags.
  EXPECT_EQ(host.TagCount(7), -1);
  EXPECT_FALSE(host.Tag(7, "Mode1"));
  EXPECT_FALSE(host.Channel(7));
  EXPECT_EQ(host.QueueWrite(7, "Mode1", "1"), "no channel 7 is initialised");
}

}  // namespace
}  // namespace kv::test
