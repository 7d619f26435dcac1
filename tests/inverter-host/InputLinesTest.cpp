// Lines of answers and commands: NUL ends a line as LF does and refuses the rest, a line too
// long is refused, and neither ever grows a line without end.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "base/TextLine.h"
#include "session/InputReader.h"

namespace kvhost {
namespace {

// Holds bytes in a temporary file so that the readers get a real FILE. The rewind is needed
// between writing and reading, as both share one file position. The object owns the file and
// closes it once; copying is deleted because two owners would close it twice.
struct MemoryFile {
  explicit MemoryFile(const std::string& bytes) : file(std::tmpfile()) {
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::rewind(file);
  }
  ~MemoryFile() { std::fclose(file); }
  MemoryFile(const MemoryFile&) = delete;
  MemoryFile& operator=(const MemoryFile&) = delete;
  std::FILE* file;
};

TEST(TextLine, EndsAtLineFeedAndNulAndCutsLongLines) {
  // The length 15 is given because a plain literal would end at its NUL: 5 bytes for the first
  // line with CR and LF, 4 for "two" and its NUL, 6 for "three" and its LF.
  MemoryFile in(std::string("one\r\ntwo\0three\n", 15) + std::string(100, 'x') + "\nlast");
  struct Expected {
    const char* text;
    kv::TextLineEnd end;
  };
  // The CR before a line feed is dropped. The 100 bytes exceed the limit of 64, so that line comes
  // back empty, and the next read starts after its line feed. A last line without a line feed
  // still counts as a full line; the end of input is reported by the read after it.
  const Expected lines[] = {{"one", kv::TextLineEndFeed},   {"two", kv::TextLineEndNul},
                            {"three", kv::TextLineEndFeed}, {"", kv::TextLineEndTooLong},
                            {"last", kv::TextLineEndFeed},  {"", kv::TextLineEndOfInput}};
  for (const Expected& expected : lines) {
    SCOPED_TRACE(expected.text);
    const kv::TextLine line = kv::ReadTextLine(in.file, 64);
    EXPECT_EQ(line.text, expected.text);
    EXPECT_EQ(line.end, expected.end);
  }
}

// The device never gives a line feed or an end of file, so only the NUL rule can end this read.
TEST(TextLine, DevZeroEndsALineAtOnce) {
  std::FILE* zero = std::fopen("/dev/zero", "rb");
  ASSERT_NE(zero, nullptr);
  const kv::TextLine line = kv::ReadTextLine(zero, 4096);
  std::fclose(zero);
  EXPECT_EQ(line.end, kv::TextLineEndNul);
  EXPECT_EQ(line.text, "");
}

TEST(InputReader, RefusesLongLinesAndStopsAtNul) {
  MemoryFile in("show\n" + std::string(kInputLineMax + 1, 'a') + "\nquit\n" +
                std::string("x\0after\n", 8));
  InputReader reader(in.file);
  std::string seen;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // The deadline keeps a reader that never ends from hanging the test. Refusals are drained before
  // each line and once more after the loop, since the last call to Next may bring both a refusal
  // and the end.
  while (!reader.Ended() && std::chrono::steady_clock::now() < deadline) {
    while (auto refusal = reader.NextRefusal()) seen += "refused " + *refusal + "\n";
    if (auto line = reader.Next(std::chrono::milliseconds(50))) seen += *line + "\n";
  }
  while (auto refusal = reader.NextRefusal()) seen += "refused " + *refusal + "\n";
  EXPECT_TRUE(reader.Ended());
  EXPECT_NE(seen.find("show\n"), std::string::npos) << seen;
  EXPECT_NE(seen.find("refused input line 2: longer than 4096 bytes"), std::string::npos) << seen;
  EXPECT_NE(seen.find("quit\n"), std::string::npos) << seen;
  EXPECT_NE(seen.find("refused input line 4: a NUL byte"), std::string::npos) << seen;
  EXPECT_EQ(seen.find("after"), std::string::npos) << seen;
}

}  // namespace
}  // namespace kvhost
