// The interface strings the sink keeps for frames and names: each string holds exactly its
// text's bytes, however the texts fall into the table's slots.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "event/KeptStrings.h"

namespace kv {
namespace {

std::string Units(Bstr text) {
  std::string bytes;
  for (const OleChar unit : BstrView(text)) {
    if (unit > 0xFF) return "unit above 0xFF";
    bytes += static_cast<char>(unit);
  }
  return bytes;
}

// Frames of several lengths, some the start of others, far more than the table has slots.
std::vector<std::string> ManyFrames() {
  std::vector<std::string> frames;
  for (int i = 0; i < 3 * static_cast<int>(TKeptStrings::kSlots); ++i) {
    // Appended piece by piece: GCC 12 misreads a literal plus a temporary at -O3 (-Wrestrict).
    std::string frame(1, '\x05');
    frame += std::to_string(i);
    frames.push_back(frame);
    frames.push_back(frame + "7A5\r");
  }
  return frames;
}

TEST(KeptStrings, AFrameBuiltAgainGetsTheSameStringWithItsBytes) {
  TKeptStrings strings;
  const std::string frame =
      "\x05"
      "03"
      "6F"
      "5"
      "\xE1"
      "\r";
  const Bstr first = strings.For(frame);
  EXPECT_EQ(Units(first), frame);
  EXPECT_EQ(BstrView(first)[6], OleChar{0xE1});
  EXPECT_EQ(strings.For(frame), first);
  EXPECT_EQ(strings.For(""), nullptr);
}

TEST(KeptStrings, EveryStringHoldsItsOwnFrameWhenFramesShareSlots) {
  TKeptStrings strings;
  const std::vector<std::string> frames = ManyFrames();
  for (int round = 0; round < 2; ++round) {
    for (const std::string& frame : frames) {
      SCOPED_TRACE(frame);
      ASSERT_EQ(Units(strings.For(frame)), frame);
    }
  }
  // Back and forth between neighbours, which replace each other when they share a slot.
  for (size_t i = 1; i < frames.size(); ++i) {
    ASSERT_EQ(Units(strings.For(frames[i - 1])), frames[i - 1]);
    ASSERT_EQ(Units(strings.For(frames[i])), frames[i]);
  }
}

}  // namespace
}  // namespace kv
