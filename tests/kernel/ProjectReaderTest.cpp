// The kernel's project reader through IniDriver: what it refuses names the file's line, and a
// long line is never echoed whole into the driver's text.
#include <gtest/gtest.h>

#include <string>

#include "support/KernelChannel.h"

namespace kv::test {
namespace {

class ProjectReader : public KernelChannelTest {};

TEST_F(ProjectReader, RefusesWhatIsNoTagOfAChannelAndNamesTheLine) {
  struct Case {
    const char* name;
    std::string file;
    const char* expected;
  };
  // About ten million bytes against the reader's limit of 1024, so an echo of even a small part of
  // the line would break the length check below.
  const std::string longName(10 * 1024 * 1024, 'A');
  // Lines are counted from 1. The first case has a complete [channel 1] before the bad header, so
  // a fault after the wanted section still refuses the file.
  const Case cases[] = {
      {"a section that is no channel", "[channel 1]\nA = MODE0\n[other]\nB = STS0\n",
       "project.txt:3: '[other]' is not a channel header ([channel N])"},
      {"a channel header with a word", "[channel one]\nA = MODE0\n",
       "project.txt:1: '[channel one]' is not a channel header"},
      {"a section before the channel", "[settings]\n[channel 1]\nA = MODE0\n",
       "project.txt:1: '[settings]' is not a channel header"},
      {"a 10 MB line", "[channel 1]\nA = MODE0\n" + longName + " = STS0\n",
       "project.txt:3: a line longer than 1024 bytes"},
      {"a name with a control byte", "[channel 1]\nA\x1b = MODE0\n", "project.txt:2: tag name"},
      {"an address with a blank", "[channel 1]\nA = STS 0\n", "project.txt:2: tag A: address"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto file = scratch.Write("project.txt", c.file);
    host.SetSetting("KORVADINE_PROJECT", file.string().c_str());
    const Answer answer = host.IniDriver(kChannel, block);
    EXPECT_FALSE(answer.ok);
    // The failure message is cut to 300 characters, so that a text which does echo the long line
    // cannot flood the test log.
    EXPECT_NE(answer.text.find(c.expected), std::string::npos) << answer.text.substr(0, 300);
    EXPECT_LT(answer.text.size(), 1000u) << "the text quotes too much";
    EXPECT_EQ(host.TagCount(kChannel), -1);
    // The next case calls IniDriver on the same host, so the refused driver is let go first.
    host.FreeDriver();
  }
}

TEST_F(ProjectReader, ChannelMinusOneIsAChannelLikeAnyOther) {
  const auto file = scratch.Write("project.txt", "[channel -1]\nA = MODE0\n[other]\n");
  host.SetSetting("KORVADINE_PROJECT", file.string().c_str());
  const Answer answer = host.IniDriver(-1, block);
  EXPECT_NE(answer.text.find("project.txt:3: '[other]'"), std::string::npos) << answer.text;
  host.FreeDriver();
}

}  // namespace
}  // namespace kv::test
