// The version service: the driver file's fixed part, translation and texts; none for others.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/VersionInfo.h"

namespace kv {
namespace {

// Fetches a version resource in the order the service needs: ask for the size, read into a buffer
// of that size, then query values in it by path. A size of zero or a failed read gives an empty
// buffer, so the tests assert that it is not empty before they query it. The tests then check the
// binary fixed part, the translation, the texts and the matching of file names.
std::vector<unsigned char> ReadResource(const std::string& file) {
  const uint32_t size = VersionInfoSize(file);
  std::vector<unsigned char> buffer(size);
  if (size == 0 || !VersionInfoRead(file, buffer.data(), size)) buffer.clear();
  return buffer;
}

TEST(VersionInfo, DriverFileHasTheFixedPartAndOneTranslation) {
  const std::vector<unsigned char> resource = ReadResource("Korvadine.dll");
  ASSERT_FALSE(resource.empty());
  const void* value = nullptr;
  uint32_t length = 0;
  ASSERT_TRUE(VersionInfoQuery(resource.data(), "\\", &value, &length));
  ASSERT_EQ(length, sizeof(FixedFileInfo));
  FixedFileInfo fixed;
  // Copied out because a void pointer into raw bytes promises no alignment for the structure.
  std::memcpy(&fixed, value, sizeof fixed);
  EXPECT_EQ(fixed.dwSignature, kFixedFileInfoSignature);
  EXPECT_EQ(fixed.dwFileVersionMS, 0x00050000u);
  EXPECT_EQ(fixed.dwFileVersionLS, 0x00030000u);
  EXPECT_EQ(fixed.dwProductVersionMS, 0x00010000u);
  EXPECT_EQ(fixed.dwProductVersionLS, 0x00000000u);

  ASSERT_TRUE(VersionInfoQuery(resource.data(), "\\VarFileInfo\\Translation", &value, &length));
  ASSERT_EQ(length, 4u);
  uint32_t translation;
  std::memcpy(&translation, value, sizeof translation);
  // The low word is the language and the high word the code page. Written one after the other as
  // hex they form the 080403A8 in the text paths.
  EXPECT_EQ(translation & 0xFFFF, 0x0804u);
  EXPECT_EQ(translation >> 16, 0x03A8u);
}

TEST(VersionInfo, DriverFileTexts) {
  struct Case {
    const char* path;
    bool present;
    const char* text;
  };
  // The leading backslash is optional and case is ignored. A text that is present but empty
  // differs from one that is absent, and a path that goes on past a text finds nothing.
  const Case cases[] = {
      {"\\StringFileInfo\\080403A8\\FileVersion", true, "5.0.3.0"},
      {"\\StringFileInfo\\080403A8\\ProductVersion", true, "1.0.0.0"},
      {"StringFileInfo\\080403A8\\FileVersion", true, "5.0.3.0"},
      {"\\stringfileinfo\\080403a8\\FILEVERSION", true, "5.0.3.0"},
      {"\\StringFileInfo\\080403A8\\CompanyName", true, ""},
      {"\\StringFileInfo\\080403A8\\OriginalFileName", true, ""},
      {"\\StringFileInfo\\080403A8\\Comments", true, ""},
      {"\\StringFileInfo\\080403A8\\DeviceName", false, ""},
      {"\\StringFileInfo\\080403A8\\SpecialBuild", false, ""},
      {"\\StringFileInfo\\04090000\\FileVersion", false, ""},
      {"\\StringFileInfo\\080403A8\\FileVersion\\More", false, ""},
  };
  const std::vector<unsigned char> resource = ReadResource("Korvadine.dll");
  ASSERT_FALSE(resource.empty());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const void* value = nullptr;
    uint32_t length = 0;
    ASSERT_EQ(VersionInfoQuery(resource.data(), c.path, &value, &length), c.present);
    if (!c.present) continue;
    const auto* text = static_cast<const char*>(value);
    // The length bounds the search for the terminator, so the comparison holds whether or not the
    // length counts it.
    EXPECT_EQ(std::string(text, strnlen(text, length)), c.text);
  }
}

TEST(VersionInfo, DriverFileNameWithoutRegardToCase) {
  EXPECT_EQ(VersionInfoSize("KORVADINE.DLL"), VersionInfoSize("Korvadine.dll"));
  // Equal sizes alone would also hold if both names were unknown and gave 0.
  EXPECT_FALSE(ReadResource("korvadine.Dll").empty());
}

TEST(VersionInfo, OtherFilesHaveNone) {
  for (const char* file : {"Quorvane.dll", "Plissendo.dll", "", "Korvadine.dl"}) {
    SCOPED_TRACE(file);
    EXPECT_EQ(VersionInfoSize(file), 0u);
    unsigned char buffer[16] = {};
    // The read has to refuse by itself, even when the caller skipped the size check and passes a
    // usable buffer.
    EXPECT_FALSE(VersionInfoRead(file, buffer, sizeof buffer));
  }
}

}  // namespace
}  // namespace kv
