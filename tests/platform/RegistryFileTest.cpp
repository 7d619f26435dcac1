// The registry of the POSIX build: values read from registry files in their export forms.
#include <gtest/gtest.h>

#include <string>

#include "platform/CodePage.h"
#include "platform/Registry.h"
#include "support/ScratchRegistry.h"

namespace kv {
namespace {

using test::ScratchRegistry;
using test::W;

// A version 5 file as the registry editor writes it: UTF-16 with a byte order mark.
std::string Utf16File(const std::u16string& text) {
  // FF FE is the byte order mark of little-endian UTF-16, so each unit below is written with its
  // low byte first: U+7EC4 becomes C4 7E.
  std::string bytes = "\xFF\xFE";
  for (char16_t unit : text) {
    bytes += static_cast<char>(unit & 0xFF);
    bytes += static_cast<char>(unit >> 8);
  }
  return bytes;
}

TEST(RegistryFile, ReadsValuesOfTheExportForm) {
  // The table varies the file alone; the loop asks for the same key and value name each time.
  struct Case {
    const char* name;
    std::string file;
    RegistryKind kind;
    // Expected to be empty for a missing value and for kinds other than a string, since the loop
    // compares it in all rows.
    std::string text;
  };
  const std::string key = "[HKEY_LOCAL_MACHINE\\Software\\KAVRI]\r\n";
  // Backslashes are escaped twice, once for C++ and once for the file: four in the source are two
  // in the file and one in the value. A backslash at the end of a hex line continues it on the
  // next. In the hex(2) row the bytes 43 3a 5c 00 read as "C:\" with the closing zero dropped,
  // while hex(7) is not taken as a string. The deleted value shows that entries apply in file
  // order, because the earlier "a" no longer counts.
  const Case cases[] = {
      {"string value", "REGEDIT4\r\n\r\n" + key + "\"PATH\"=\"C:\\\\KAVRI\\\\\"\r\n",
       RegistryString, "C:\\KAVRI\\"},
      {"escaped quote", "REGEDIT4\n" + key + "\"PATH\"=\"say \\\"hi\\\"\"\n", RegistryString,
       "say \"hi\""},
      {"version 5 header in 8 bits",
       "Windows Registry Editor Version 5.00\r\n" + key + "\"PATH\"=\"D:\\\\x\"\r\n",
       RegistryString, "D:\\x"},
      {"empty string", "REGEDIT4\r\n" + key + "\"PATH\"=\"\"\r\n", RegistryString, ""},
      {"dword", "REGEDIT4\r\n" + key + "\"PATH\"=dword:00000001\r\n", RegistryOther, ""},
      {"binary", "REGEDIT4\r\n" + key + "\"PATH\"=hex:43,3a,5c\r\n", RegistryOther, ""},
      {"binary over two lines", "REGEDIT4\r\n" + key + "\"PATH\"=hex:43,3a,\\\r\n  5c\r\n",
       RegistryOther, ""},
      {"expandable string in 8 bits",
       "REGEDIT4\r\n" + key + "\"PATH\"=hex(2):43,3a,5c,\\\r\n  00\r\n", RegistryString, "C:\\"},
      {"multi-string", "REGEDIT4\r\n" + key + "\"PATH\"=hex(7):41,00,00\r\n", RegistryOther, ""},
      {"names without regard to case",
       "REGEDIT4\r\n[hkey_local_machine\\SOFTWARE\\kavri]\r\n\"path\"=\"x\"\r\n", RegistryString,
       "x"},
      {"later value wins", "REGEDIT4\r\n" + key + "\"PATH\"=\"a\"\r\n" + key + "\"PATH\"=\"b\"\r\n",
       RegistryString, "b"},
      {"deleted value", "REGEDIT4\r\n" + key + "\"PATH\"=\"a\"\r\n\"PATH\"=-\r\n", RegistryMissing,
       ""},
      {"other value only", "REGEDIT4\r\n" + key + "\"PATHS\"=\"a\"\r\n", RegistryMissing, ""},
      {"sub-key is another key",
       "REGEDIT4\r\n[HKEY_LOCAL_MACHINE\\Software\\KAVRI\\Sub]\r\n\"PATH\"=\"a\"\r\n",
       RegistryMissing, ""},
      {"other root", "REGEDIT4\r\n[HKEY_CURRENT_USER\\Software\\KAVRI]\r\n\"PATH\"=\"a\"\r\n",
       RegistryMissing, ""},
      {"deleted key", "REGEDIT4\r\n[-HKEY_LOCAL_MACHINE\\Software\\KAVRI]\r\n\"PATH\"=\"a\"\r\n",
       RegistryMissing, ""},
      {"no header line", key + "\"PATH\"=\"a\"\r\n", RegistryMissing, ""},
      {"unterminated string", "REGEDIT4\r\n" + key + "\"PATH\"=\"a\r\n", RegistryMissing, ""},
      {"empty file", "", RegistryMissing, ""},
  };
  ScratchRegistry registry;
  KV_REQUIRE_REGISTRY_FILE(registry);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The same registry is rewritten for each row, so a read has to reflect the file as it is now
    // and not what an earlier row left.
    registry.Write(c.file);
    const RegistryValue value = ReadMachineValue("Software\\KAVRI", "PATH");
    EXPECT_EQ(value.kind, c.kind);
    EXPECT_EQ(value.text, c.text);
  }
}

TEST(RegistryFile, DefaultValueHasTheEmptyName) {
  ScratchRegistry registry;
  KV_REQUIRE_REGISTRY_FILE(registry);
  registry.Write("REGEDIT4\r\n[HKEY_LOCAL_MACHINE\\Software\\KAVRI]\r\n@=\"main\"\r\n");
  // The @ line stores the key's unnamed value, which is asked for with an empty name.
  EXPECT_EQ(ReadMachineValue("Software\\KAVRI", "").text, "main");
  // A named value that does not exist is missing; it does not fall back to the default value.
  EXPECT_EQ(ReadMachineValue("Software\\KAVRI", "PATH").kind, RegistryMissing);
}

TEST(RegistryFile, VersionFiveInUtf16GivesTextsOfTheCodePage) {
  ScratchRegistry registry;
  KV_REQUIRE_REGISTRY_FILE(registry);
  // In a version 5 file the hex(2) bytes are UTF-16, two per character, so 25,00,41,00,25,00,5c,00
  // is "%A%\" and the last pair is the terminator. The 8-bit REGEDIT4 form uses one byte per
  // character.
  registry.Write(Utf16File(
      u"Windows Registry Editor Version 5.00\r\n\r\n[HKEY_LOCAL_MACHINE\\Software\\KAVRI]\r\n"
      u"\"PATH\"=\"C:\\\\组态\\\\\"\r\n"
      u"\"Expand\"=hex(2):25,00,41,00,25,00,5c,00,00,00\r\n"));
  // The value comes back in the ANSI code page, so it is widened again before it is compared with
  // the Chinese text.
  EXPECT_EQ(AnsiToWide(ReadMachineValue("Software\\KAVRI", "PATH").text), W(u"C:\\组态\\"));
  const RegistryValue expand = ReadMachineValue("Software\\KAVRI", "Expand");
  EXPECT_EQ(expand.kind, RegistryString);
  // The percent signs are still there: an expandable string is returned as stored, with no
  // variable replaced.
  EXPECT_EQ(expand.text, "%A%\\");
}

TEST(RegistryFile, NoFileOrEmptyVariableIsAnEmptyRegistry) {
  ScratchRegistry registry;
  KV_REQUIRE_REGISTRY_FILE(registry);
  registry.Write("REGEDIT4\r\n[HKEY_LOCAL_MACHINE\\Software\\KAVRI]\r\n\"PATH\"=\"a\"\r\n");
  // This first read proves that the file is in use. Without it, the missing results below could
  // come from a registry that never worked.
  EXPECT_EQ(ReadMachineValue("Software\\KAVRI", "PATH").text, "a");
  registry.NoRegistryFile();
  EXPECT_EQ(ReadMachineValue("Software\\KAVRI", "PATH").kind, RegistryMissing);
  registry.NoVariable();
  EXPECT_EQ(ReadMachineValue("Software\\KAVRI", "PATH").kind, RegistryMissing);
}

}  // namespace
}  // namespace kv
