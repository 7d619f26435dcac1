// The project file and the .tags file the host program writes read back to exactly the tags
// written: random tags of the whole grammar, written, read, compared.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "config/Channel.h"
#include "config/ProjectFile.h"
#include "hostlibs/kernel/ProjectFile.h"
#include "values/Failure.h"

namespace kvhost {
namespace {

// Characters a name may hold, from the edges of the grammar: punctuation the files treat
// specially when it comes first or elsewhere, and UTF-8.
const std::vector<std::string> kNamePieces = {"a",
                                              "Z",
                                              "0",
                                              "9",
                                              "_",
                                              "-",
                                              ".",
                                              ":",
                                              "!",
                                              "\"",
                                              "'",
                                              "$",
                                              "%",
                                              "&",
                                              "(",
                                              ")",
                                              "*",
                                              "+",
                                              ",",
                                              "/",
                                              "<",
                                              ">",
                                              "?",
                                              "@",
                                              "\\",
                                              "^",
                                              "`",
                                              "{",
                                              "|",
                                              "}",
                                              "~",
                                              "\xc3\xbc",
                                              "\xe9\xa2\x91",
                                              "\xf0\x9f\x98\x80"};
// None of these holds a blank, which the writers refuse. The lower-case one must come back in
// lower case, since the tests compare the exact text.
const std::vector<std::string> kAddresses = {"MODE0",   "FRE_OUTPUT1:0", "sts1:3",   "ALM1:1.2",
                                             "STS1:$3", "DEVICELINK4:",  "COMMLINK", "POWER+1"};

// Makes 1 to 20 tags from the caller's generator, so a fixed seed gives the same tags on every
// run. Each name joins a numbered stem with up to 11 random pieces, and the origin is a plain
// label because these tags are expected to be written without a refusal.
std::vector<Tag> RandomTags(std::mt19937& random) {
  std::vector<Tag> tags;
  const size_t tagCount = random() % 20 + 1;
  for (size_t i = 0; i < tagCount; ++i) {
    // Appended: GCC 12 at -O3 reads a literal added to a temporary string as an overlapping
    // copy (-Wrestrict).
    std::string unique = "n";
    // The stem is in every name, so a name is not empty even when no piece is drawn.
    unique += std::to_string(i);
    std::string pieces;
    const size_t count = random() % 12;
    for (size_t p = 0; p < count; ++p) {
      const std::string& piece = kNamePieces[random() % kNamePieces.size()];
      // The limit counts bytes, and a piece is added whole or not at all, so a UTF-8 character is
      // never cut. With at most 11 pieces of 4 bytes and a stem such as "n19", names reach 47
      // bytes at most; the check starts to matter if the number or size of the pieces grows.
      if (unique.size() + pieces.size() + piece.size() <= 63) pieces += piece;
    }
    // Putting the pieces first in about half the names tests punctuation as the first character,
    // where a file format may read it differently.
    const std::string name = random() % 2 ? pieces + unique : unique + pieces;
    tags.push_back({name, kAddresses[random() % kAddresses.size()], "test"});
  }
  return tags;
}

TEST(RoundTrip, TheProjectFileReadsBackToTheTagsWritten) {
  std::mt19937 random(22);
  for (int round = 0; round < 500; ++round) {
    std::vector<Channel> channels(random() % 3 + 1);
    for (Channel& channel : channels) channel.tags = RandomTags(random);
    // All channels go into one text, so reading one back also shows that its tags are kept apart
    // from those of the others.
    const std::string text = ProjectText(channels);
    for (size_t c = 0; c < channels.size(); ++c) {
      // Channels are numbered from 1 in the project file, but from 0 in the vector.
      const auto read = kv::kernel::ChannelTags(text, static_cast<int32_t>(c + 1), "project");
      // Stops the test on a wrong count, because the loop below uses the same index for both
      // lists. Comparing by index also checks that the order is kept.
      ASSERT_EQ(read.size(), channels[c].tags.size()) << text;
      for (size_t i = 0; i < read.size(); ++i) {
        EXPECT_EQ(read[i].name, channels[c].tags[i].name) << text;
        EXPECT_EQ(read[i].address, channels[c].tags[i].address) << text;
      }
    }
  }
}

TEST(RoundTrip, TheTagsFileReadsBackToTheTagsWritten) {
  std::mt19937 random(23);
  for (int round = 0; round < 500; ++round) {
    const std::vector<Tag> tags = RandomTags(random);
    // The second argument holds a line break on purpose: its text must not spill into a line that
    // reads back as a tag.
    const std::vector<Tag> read = ParseTagsText(TagsText(tags, "line\n1"), "line1.tags");
    ASSERT_EQ(read.size(), tags.size());
    for (size_t i = 0; i < read.size(); ++i) {
      EXPECT_EQ(read[i].name, tags[i].name);
      EXPECT_EQ(read[i].address, tags[i].address);
    }
  }
}

TEST(RoundTrip, WritersRefuseTagsTheReadersWouldMisread) {
  // Each tag breaks one rule of the grammar. The line break in an address, for example, would
  // otherwise start a line of its own in the written file.
  const std::vector<Tag> refused = {{"a=b", "STS0", "c.toml:3"},
                                    {"#x", "STS0", "c.toml:3"},
                                    {"", "STS0", "c.toml:3"},
                                    {"[x", "STS0", "c.toml:3"},
                                    {"x", "STS0\nEvil = FRE_SET0", "c.toml:3"},
                                    {"x", "STS 0", "c.toml:3"}};
  for (const Tag& tag : refused) {
    SCOPED_TRACE(tag.name + " " + tag.address);
    Channel channel;
    channel.tags = {tag};
    try {
      ProjectText({channel});
      ADD_FAILURE() << "written";
    } catch (const Failure& e) {
      // The message must begin with the tag's origin, which leads the user to the configuration
      // line rather than to the file being written.
      EXPECT_EQ(std::string(e.what()).rfind("c.toml:3: ", 0), 0u) << e.what();
    }
    EXPECT_THROW(TagsText({tag}, "line1"), Failure);
  }
  // A .tags file edited by hand is refused at the line that breaks the grammar.
  try {
    ParseTagsText("# tags\na STS0\nb STS 0\n", "line1.tags");
    ADD_FAILURE() << "read";
  } catch (const Failure& e) {
    EXPECT_EQ(std::string(e.what()).rfind("line1.tags:3: ", 0), 0u) << e.what();
  }
  // A name given twice is refused even though the two addresses differ.
  EXPECT_THROW(ParseTagsText("a STS0\na MODE0\n", "line1.tags"), Failure);
}

}  // namespace
}  // namespace kvhost
