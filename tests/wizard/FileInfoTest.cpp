// Tests of the module information reader and the install directory.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "base/Error.h"
#include "platform/CodePage.h"
#include "platform/FileTest.h"
#include "support/ScratchRegistry.h"
#include "wizard/InstallDir.h"
#include "wizard/getfileinfo.h"

namespace kv {
namespace {

using test::ScratchRegistry;
using test::W;
using test::WindowsForm;

// Checks what ReadFileInfo collects about a module, and the two helpers for directory parts and
// file existence. Version texts and fallback names depend on the module's version data; the
// install directory depends on the registered PATH and is filled in even when the module has none.
// That directory is the part of PATH up to its last separator, accepted if Pelquin.ini lies there,
// and "..\" otherwise. The tests therefore set up a scratch registry and the ini file before they
// call ReadFileInfo.
std::string Ansi(std::u16string_view text) {
  return WideToAnsi(W(text));
}

TEST(ReadFileInfo, DriverFileGivesItsVersionTextsAndTheFallbackNames) {
  struct Case {
    int slot;
    std::string text;
  };
  // Slots 2, 8 and 12 carry version numbers, and most slots from 15 on the built-in names. A slot
  // with neither is an empty text, as 16 is.
  const Case cases[] = {
      {0, ""},
      {1, ""},
      {2, "5.0.3.0"},
      {3, ""},
      {4, ""},
      {5, ""},
      {6, ""},
      {7, ""},
      {8, "1.0.0.0"},
      {9, ""},
      {10, ""},
      {11, ""},
      {12, "5.0.3.0"},
      {13, ""},
      {14, ""},
      {15, Ansi(u"无名设备")},
      {16, ""},
      {17, Ansi(u"其他设备")},
      {18, Ansi(u"设备号")},
      {19, Ansi(u"通道")},
      {20, Ansi(u"通道号")},
      {21, Ansi(u"槽")},
      {22, Ansi(u"槽号")},
      {23, Ansi(u"位")},
      {24, Ansi(u"位号")},
      {25, Ansi(u"第三段")},
      {26, Ansi(u"第三段")},
      {27, Ansi(u"第四段地址")},
      {28, Ansi(u"第四段地址")},
      {29, Ansi(u"第五段")},
      {30, Ansi(u"第五段地址")},
  };
  ScratchRegistry registry;
  TfileInfo info;
  ASSERT_TRUE(ReadFileInfo("Korvadine.dll", info));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.slot);
    EXPECT_EQ(info.Text[c.slot], c.text);
  }
}

TEST(ReadFileInfo, FileWithoutVersionDataGivesOnlyTheInstallDir) {
  ScratchRegistry registry;
  TfileInfo info;
  // False means that no version data was found. The fallback names are missing then too, so every
  // slot before the install directory is empty.
  EXPECT_FALSE(ReadFileInfo("Quorvane.dll", info));
  for (int slot = 0; slot < SlotInstallDir; ++slot) {
    SCOPED_TRACE(slot);
    EXPECT_EQ(info.Text[slot], "");
  }
}

// The registered PATH is a Windows path; on POSIX its "\" separators reach the file system as
// "/" and a drive prefix stands for the root.
TEST(ReadFileInfo, InstallDirIsTheRegisteredDirectoryHoldingTheIniFile) {
  enum Ini { IniNone, IniInHost, IniInParent };
  struct Case {
    const char* name;
    std::string prefix;  // before the host folder's path
    std::string suffix;  // after it
    Ini ini;
    bool expectHost;  // else the parent folder, or "..\" when `ini` is IniNone / misplaced
  };
  // The cut at the last separator decides: "...\host" without a final backslash names the parent,
  // so an ini file inside host is not found there and the answer is "..\". With "\Pelquin.exe"
  // behind it the cut leaves host itself. Blanks and control characters around the path are
  // dropped first.
  const Case cases[] = {
      {"final backslash, ini there", "", "\\", IniInHost, true},
      {"final backslash, no ini", "", "\\", IniNone, false},
      {"no final backslash: one level higher, no ini there", "", "", IniInHost, false},
      {"no final backslash: one level higher, ini there", "", "", IniInParent, false},
      {"file name after the directory", "", "\\Pelquin.exe", IniInHost, true},
      {"blanks and controls around", " \t", "\\ \t", IniInHost, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Created anew for each case, so an ini file of the previous one cannot be found by mistake.
    ScratchRegistry registry;
    KV_REQUIRE_REGISTRY_FILE(registry);
    const std::filesystem::path host = registry.Dir() / "host";
    std::filesystem::create_directories(host);
    if (c.ini == IniInHost) ScratchRegistry::WriteFile(host / "Pelquin.ini", "[x]\n");
    if (c.ini == IniInParent) ScratchRegistry::WriteFile(registry.Dir() / "Pelquin.ini", "[x]\n");
    // Written in the Windows form, because the result is compared in that form as well.
    registry.WritePath(c.prefix + WindowsForm(host) + c.suffix);

    TfileInfo info;
    // The return value is not looked at: this module has no version data, yet the install
    // directory is still set.
    ReadFileInfo("Quorvane.dll", info);
    // "..\" stands unless the ini file lies in the very directory that the cut leaves, which is
    // either host or its parent.
    std::string expected = "..\\";
    if (c.expectHost) expected = WindowsForm(host) + "\\";
    if (c.ini == IniInParent) expected = WindowsForm(registry.Dir()) + "\\";
    EXPECT_EQ(info.Text[SlotInstallDir], expected);
  }
}

TEST(ReadFileInfo, InstallDirWithADrivePrefix) {
  ScratchRegistry registry;
  KV_REQUIRE_REGISTRY_FILE(registry);
  const std::string host = WindowsForm(registry.Dir());
  // A path that starts with "\" has no drive, so "C:" can be put in front. Where paths already
  // carry a drive, the result would name two, and the test is skipped.
  if (host.empty() || host.front() != '\\') GTEST_SKIP() << "paths carry their own drive";
  ScratchRegistry::WriteFile(registry.Dir() / "Pelquin.ini", "");
  registry.WritePath("C:" + host + "\\");
  TfileInfo info;
  ReadFileInfo("Quorvane.dll", info);
  // The drive prefix stays in the answer, although it played no part in finding the file.
  EXPECT_EQ(info.Text[SlotInstallDir], "C:" + host + "\\");
}

// "乗" is 0x81 0x5C in code page 936: its second byte is no separator.
TEST(ReadFileInfo, InstallDirKeepsTwoByteCharactersWhole) {
  ScratchRegistry registry;
  KV_REQUIRE_REGISTRY_FILE(registry);
  const std::string name = Ansi(u"乗");
  ASSERT_EQ(name, "\x81\x5C");
  const std::filesystem::path chinese = registry.Dir() / std::filesystem::path(u8"乗");
  // Both directories get an ini file, so the result depends on where the path was cut and not on
  // which file exists.
  ScratchRegistry::WriteFile(registry.Dir() / "Pelquin.ini", "");
  ScratchRegistry::WriteFile(chinese / "Pelquin.ini", "");
  const std::string top = WindowsForm(registry.Dir()) + "\\";
  // Widens byte by byte, which holds as long as the scratch directory's path is plain ASCII.
  const std::u16string wideTop(top.begin(), top.end());

  TfileInfo info;
  // No final backslash: the character is the last component and must be cut off. Taking its second
  // byte 0x5C for a separator would keep it and give the wrong directory.
  registry.WritePathUtf16(wideTop + u"乗");
  ReadFileInfo("Quorvane.dll", info);
  EXPECT_EQ(info.Text[SlotInstallDir], top);

  // With a real backslash behind it the character belongs to the directory and must come back
  // whole.
  registry.WritePathUtf16(wideTop + u"乗\\");
  ReadFileInfo("Quorvane.dll", info);
  EXPECT_EQ(info.Text[SlotInstallDir], top + name + "\\");
}

TEST(ReadFileInfo, WithoutARegisteredPathTheIniFileIsLookedForHere) {
  struct Case {
    const char* name;
    bool iniHere;
    const char* expected;
  };
  // An empty install directory stands for the current one, so it is the answer when the ini file
  // lies there.
  const Case cases[] = {{"ini here", true, ""}, {"no ini here", false, "..\\"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchRegistry registry;
    KV_REQUIRE_REGISTRY_FILE(registry);
    // The key exists but has no PATH value, which is not the same as a PATH of the wrong type.
    registry.Write("REGEDIT4\r\n[HKEY_LOCAL_MACHINE\\Software\\KAVRI]\r\n\"Other\"=\"x\"\r\n");
    if (c.iniHere) ScratchRegistry::WriteFile(registry.Dir() / "Pelquin.ini", "");
    const std::filesystem::path before = std::filesystem::current_path();
    // The ini file is looked for relative to the current directory. The old one is put back before
    // the check, so that later tests are not affected.
    std::filesystem::current_path(registry.Dir());
    TfileInfo info;
    ReadFileInfo("Quorvane.dll", info);
    std::filesystem::current_path(before);
    EXPECT_EQ(info.Text[SlotInstallDir], c.expected);
  }
}

TEST(ReadFileInfo, PathOfAnotherTypeIsAFailure) {
  ScratchRegistry registry;
  KV_REQUIRE_REGISTRY_FILE(registry);
  registry.Write(
      "REGEDIT4\r\n[HKEY_LOCAL_MACHINE\\Software\\KAVRI]\r\n\"PATH\"=dword:00000010\r\n");
  TfileInfo info;
  // A missing PATH falls back to the current directory, but one that is a number throws, even for
  // a module whose version data can be read.
  EXPECT_THROW(ReadFileInfo("Korvadine.dll", info), Error);
}

TEST(DirectoryPart, UpToTheLastSeparator) {
  struct Case {
    std::string path;
    std::string expected;
  };
  // The separator itself is kept, and a colon counts as one: "C:KAVRI" gives "C:". The bytes 0x81
  // 0x5C are one character, so the 0x5C in it does not cut. A lone 0x81 at the end must not make
  // the scan run past the text.
  const Case cases[] = {
      {"C:\\KAVRI\\Pelquin.exe", "C:\\KAVRI\\"},
      {"C:\\KAVRI\\", "C:\\KAVRI\\"},
      {"C:\\KAVRI", "C:\\"},
      {"C:KAVRI", "C:"},
      {"KAVRI", ""},
      {"", ""},
      {"\\", "\\"},
      {"x:\\y:z", "x:\\y:"},
      {"a\\\x81\x5C", "a\\"},
      {"a\\\x81\x5C\\b", "a\\\x81\x5C\\"},
      {"a\\\x81", "a\\"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(DirectoryPart(c.path), c.expected);
  }
}

TEST(FileExists, FilesOnlyInWindowsForm) {
  ScratchRegistry scratch;
  ScratchRegistry::WriteFile(scratch.Dir() / "Pelquin.ini", "");
  const std::string dir = WindowsForm(scratch.Dir());
  EXPECT_TRUE(FileExists(dir + "\\Pelquin.ini"));
  EXPECT_FALSE(FileExists(dir + "\\Missing.ini"));
  // A directory is no file, with or without a final backslash.
  EXPECT_FALSE(FileExists(dir));
  EXPECT_FALSE(FileExists(dir + "\\"));
  EXPECT_FALSE(FileExists(""));
}

}  // namespace
}  // namespace kv
