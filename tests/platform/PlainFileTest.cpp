// Files through the system's own calls: lines appended whole and kept across opens, a refused
// open naming its reason, and a stream's bytes read past the stream.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "base/Error.h"
#include "platform/PlainFile.h"

namespace kv {
namespace {

#ifdef _WIN32
// Writes lines through AppendFile, reads the file back and compares it byte for byte, then reads a
// C stream's file through StreamBytes. The line end differs by platform, so the expected contents
// are built from this constant. Each test that creates a file starts from a removed path and
// removes the file again at its end.
constexpr const char* kLineEnd = "\r\n";
#else
constexpr const char* kLineEnd = "\n";
#endif

std::string Contents(const std::string& path) {
  // Binary mode keeps a carriage return visible; text mode on Windows would turn both line ends
  // into a plain newline.
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string ScratchPath(const char* name) {
  const std::string path = ::testing::TempDir() + name;
  // AppendFile keeps what a file already holds, so lines left by an earlier run would spoil the
  // comparison.
  std::remove(path.c_str());
  return path;
}

TEST(AppendFile, AppendsLinesAndKeepsThemAcrossOpens) {
  const std::string path = ScratchPath("kv-append-file.log");
  AppendFile file;
  EXPECT_FALSE(file.IsOpen());
  EXPECT_FALSE(file.WriteLine("before any open"));
  file.Open(path);
  EXPECT_TRUE(file.IsOpen());
  EXPECT_TRUE(file.WriteLine("one"));
  file.Close();
  EXPECT_FALSE(file.WriteLine("after the close"));
  file.Open(path);
  EXPECT_TRUE(file.WriteLine(""));
  EXPECT_TRUE(file.WriteLine("three"));
  file.Close();
  // The two refused writes left no trace, the second open kept "one", and the empty line shows as
  // a bare line end.
  EXPECT_EQ(Contents(path), std::string("one") + kLineEnd + kLineEnd + "three" + kLineEnd);
  std::remove(path.c_str());
}

TEST(AppendFile, RefusesAnOpenWithTheSystemsReason) {
  AppendFile file;
  try {
    file.Open(::testing::TempDir() + "no-such-folder/x.log");
    FAIL() << "opened a file in a missing folder";
  } catch (const Error& refusal) {
    EXPECT_FALSE(std::string(refusal.what()).empty());
  }
  EXPECT_FALSE(file.IsOpen());
}

TEST(StreamBytes, ReadsTheFileBehindAStreamToItsEnd) {
  const std::string path = ScratchPath("kv-stream-bytes.txt");
  {
    std::ofstream out(path, std::ios::binary);
    out << "scans 1\nquit\n";
  }
  std::FILE* stream = std::fopen(path.c_str(), "rb");
  ASSERT_NE(stream, nullptr);
  StreamBytes bytes(stream);
  std::string read;
  char chunk[4];
  // The buffer is smaller than the text, so the 13 bytes take at least four reads. Each read may
  // return fewer bytes than asked, so only the returned count is appended.
  for (long got; (got = bytes.Read(chunk, sizeof chunk)) > 0;) read.append(chunk, got);
  EXPECT_EQ(read, "scans 1\nquit\n");
  // Reading again at the end gives 0 once more rather than an error.
  EXPECT_EQ(bytes.Read(chunk, sizeof chunk), 0);
  std::fclose(stream);
  std::remove(path.c_str());
}

}  // namespace
}  // namespace kv
