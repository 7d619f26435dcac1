// The driver DLL's version resource: its fixed part, translation and string table.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "support/win32/LoadedLibrary.h"

namespace kv::test {
namespace {

// Reads the version resource of a DLL on disk into a buffer and lets the tests look values up in
// it by path. The fixture loads the driver first, because the loaded module tells it which file to
// read. A lookup hands out pointers into the buffer, so a value is good only while the resource
// object lives. One test checks the fixed numbers and the translation, the other which names the
// string table has and lacks.
class VersionResource {
 public:
  explicit VersionResource(const std::string& path) {
    DWORD handle = 0;
    const DWORD size = GetFileVersionInfoSizeA(path.c_str(), &handle);
    data_.resize(size);
    // A size of 0 leaves the buffer empty and a failed read empties it again, so an empty buffer
    // stands for both in Present().
    if (size != 0 && !GetFileVersionInfoA(path.c_str(), 0, size, data_.data())) data_.clear();
  }

  bool Present() const { return !data_.empty(); }

  // The value under `key`, or false when the resource has none.
  bool Query(const std::string& key, void** value, UINT* length) {
    return VerQueryValueA(data_.data(), key.c_str(), value, length) != 0;
  }

 private:
  std::vector<char> data_;
};

class DriverVersion : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(driver_.Loaded()) << "Korvadine.dll not on the path"; }

  // Must stay above resource_: members are initialised in this order, and resource_ takes its path
  // from driver_.
  LoadedLibrary driver_{"Korvadine.dll"};
  VersionResource resource_{driver_.Path()};
};

TEST_F(DriverVersion, FixedPartAndTranslation) {
  ASSERT_TRUE(resource_.Present());
  void* value = nullptr;
  UINT length = 0;
  ASSERT_TRUE(resource_.Query("\\", &value, &length));
  ASSERT_GE(length, sizeof(VS_FIXEDFILEINFO));
  const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(value);
  EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
  EXPECT_EQ(fixed->dwFileVersionMS, 0x00050000u);  // 5.0
  EXPECT_EQ(fixed->dwFileVersionLS, 0x00030000u);  // 3.0
  EXPECT_EQ(fixed->dwProductVersionMS, 0x00010000u);
  EXPECT_EQ(fixed->dwProductVersionLS, 0x00000000u);

  ASSERT_TRUE(resource_.Query("\\VarFileInfo\\Translation", &value, &length));
  ASSERT_EQ(length, 4u) << "exactly one translation";
  const auto* translation = static_cast<const WORD*>(value);
  EXPECT_EQ(translation[0], 0x0804);
  EXPECT_EQ(translation[1], 0x03A8);
}

TEST_F(DriverVersion, StringTableHoldsTheStandardTextsOnly) {
  ASSERT_TRUE(resource_.Present());
  // The table is named by the translation's two words as hex digits, so this must change together
  // with the 0x0804 and 0x03A8 checked above.
  const std::string table = "\\StringFileInfo\\080403A8\\";
  struct Case {
    const char* name;
    const char* text;
  };
  const Case present[] = {
      {"FileVersion", "5.0.3.0"}, {"ProductVersion", "1.0.0.0"}, {"CompanyName", ""},
      {"FileDescription", ""},    {"InternalName", ""},          {"LegalCopyright", ""},
      {"LegalTrademarks", ""},    {"OriginalFilename", ""},      {"ProductName", ""},
      {"Comments", ""},
  };
  for (const Case& c : present) {
    SCOPED_TRACE(c.name);
    void* value = nullptr;
    UINT length = 0;
    ASSERT_TRUE(resource_.Query(table + c.name, &value, &length));
    EXPECT_EQ(std::string(static_cast<const char*>(value)), c.text);
  }

  // The device and segment texts, and the optional build texts, are not in the file.
  const char* absent[] = {
      "SpecialBuild", "PrivateBuild",  "DeviceName",     "DevTypeName", "DevIDName",
      "ChName",       "ChIDName",      "SlotName",       "slotIDName",  "BitName",
      "BitIDName",    "ThirdSegName",  "ThirdSegIDName", "FourSegName", "FourSegIDName",
      "FiveSegName",  "FiveSegIDName",
  };
  for (const char* name : absent) {
    SCOPED_TRACE(name);
    void* value = nullptr;
    UINT length = 0;
    EXPECT_FALSE(resource_.Query(table + name, &value, &length));
  }
}

}  // namespace
}  // namespace kv::test
