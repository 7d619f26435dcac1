// The module information reader: a library file's version texts and the install path.
#include "wizard/getfileinfo.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

#include "base/Error.h"
#include "platform/VersionInfo.h"
#include "wizard/InstallDir.h"

namespace kv {
namespace {

// Reads a library file's version texts, and the host's install directory, into one array of slots.
// ReadFileInfo loads the whole version resource into a buffer and queries it for the numeric
// version, then for the translation that forms the name prefix, then once per table row. Each row
// pairs a slot with the name to look up and the text used when that name is absent. Query results
// are copied into strings while the buffer is still alive.
struct VersionTextRow {
  int slot;
  const char* name;
  std::string_view fallback;  // code page 936
};

// Slots 13, 14 and 16 are not filled.
constexpr VersionTextRow kVersionTexts[] = {
    {SlotCompanyName, "CompanyName", ""},
    {SlotFileDescription, "FileDescription", ""},
    {SlotFileVersion, "FileVersion", ""},
    {SlotInternalName, "InternalName", ""},
    {SlotLegalCopyright, "LegalCopyright", ""},
    {SlotLegalTrademarks, "LegalTrademarks", ""},
    {SlotOriginalFileName, "OriginalFileName", ""},
    {SlotProductName, "ProductName", ""},
    {SlotProductVersion, "ProductVersion", ""},
    {SlotSpecialBuild, "SpecialBuild", ""},
    {SlotPrivateBuild, "PrivateBuild", ""},
    {SlotComments, "Comments", ""},
    {SlotDeviceName, "DeviceName", "\xCE\xDE\xC3\xFB\xC9\xE8\xB1\xB8"},            // 无名设备
    {SlotDevTypeName, "DevTypeName", "\xC6\xE4\xCB\xFB\xC9\xE8\xB1\xB8"},          // 其他设备
    {SlotDevIDName, "DevIDName", "\xC9\xE8\xB1\xB8\xBA\xC5"},                      // 设备号
    {SlotChName, "ChName", "\xCD\xA8\xB5\xC0"},                                    // 通道
    {SlotChIDName, "ChIDName", "\xCD\xA8\xB5\xC0\xBA\xC5"},                        // 通道号
    {SlotSlotName, "SlotName", "\xB2\xDB"},                                        // 槽
    {SlotSlotIDName, "slotIDName", "\xB2\xDB\xBA\xC5"},                            // 槽号
    {SlotBitName, "BitName", "\xCE\xBB"},                                          // 位
    {SlotBitIDName, "BitIDName", "\xCE\xBB\xBA\xC5"},                              // 位号
    {SlotThirdSegName, "ThirdSegName", "\xB5\xDA\xC8\xFD\xB6\xCE"},                // 第三段
    {SlotThirdSegIDName, "ThirdSegIDName", "\xB5\xDA\xC8\xFD\xB6\xCE"},            // 第三段
    {SlotFourSegName, "FourSegName", "\xB5\xDA\xCB\xC4\xB6\xCE\xB5\xD8\xD6\xB7"},  // 第四段地址
    {SlotFourSegIDName, "FourSegIDName", "\xB5\xDA\xCB\xC4\xB6\xCE\xB5\xD8\xD6\xB7"},  // 第四段地址
    {SlotFiveSegName, "FiveSegName", "\xB5\xDA\xCE\xE5\xB6\xCE"},                      // 第五段
    {SlotFiveSegIDName, "FiveSegIDName", "\xB5\xDA\xCE\xE5\xB6\xCE\xB5\xD8\xD6\xB7"},  // 第五段地址
};

// A text value up to its terminating zero, never past the length the service gives.
std::string TextAt(const void* value, uint32_t length) {
  const auto* text = static_cast<const char*>(value);
  if (!text) return {};
  // Without a zero inside length, exactly length characters are taken.
  return std::string(text, strnlen(text, length));
}

std::string FixedFileVersion(const std::vector<unsigned char>& resource) {
  const void* value = nullptr;
  uint32_t length = 0;
  // The root block "\" holds the numeric version. The length test keeps the copy below from
  // reading past a shorter value.
  if (!VersionInfoQuery(resource.data(), "\\", &value, &length) || length < sizeof(FixedFileInfo))
    return {};
  FixedFileInfo fixed;
  // Copied out instead of read in place, so the alignment of the value in the byte buffer does not
  // matter.
  std::memcpy(&fixed, value, sizeof fixed);
  char text[48];
  std::snprintf(text, sizeof text, "%u.%u.%u.%u", fixed.dwFileVersionMS >> 16,
                fixed.dwFileVersionMS & 0xFFFF, fixed.dwFileVersionLS >> 16,
                fixed.dwFileVersionLS & 0xFFFF);
  return text;
}

// "StringFileInfo\" + language and code page of the first translation + "\".
std::string StringTablePrefix(const std::vector<unsigned char>& resource) {
  const void* value = nullptr;
  uint32_t length = 0;
  if (!VersionInfoQuery(resource.data(), "\\VarFileInfo\\Translation", &value, &length) ||
      length < sizeof(uint32_t))
    throw Error("the version resource has no translation");
  uint32_t translation;
  std::memcpy(&translation, value, sizeof translation);
  char prefix[40];
  // The low word is the language and the high word the code page: 0x04B00409 gives
  // "StringFileInfo\040904B0\".
  std::snprintf(prefix, sizeof prefix, "StringFileInfo\\%04X%04X\\", translation & 0xFFFF,
                translation >> 16);
  return prefix;
}

}  // namespace

bool ReadFileInfo(const std::string& fileName, TfileInfo& info) {
  // Done before the size test, so the directory is set even when false is returned; the other
  // slots then keep what they held.
  info.Text[SlotInstallDir] = ReadInstallDir();
  const uint32_t size = VersionInfoSize(fileName);
  if (size == 0) return false;
  std::vector<unsigned char> resource(size);
  // Once a size has been reported, a failed read is an error and not the same as having no version
  // data.
  if (!VersionInfoRead(fileName, resource.data(), size))
    throw Error("the version resource cannot be read");
  info.Text[SlotFixedFileVersion] = FixedFileVersion(resource);
  // If this throws, the install directory and the numeric version are already in the record.
  const std::string prefix = StringTablePrefix(resource);
  for (const VersionTextRow& row : kVersionTexts) {
    const void* value = nullptr;
    uint32_t length = 0;
    // The fallback serves only for a name the resource lacks; a name that is present with an empty
    // text stays empty.
    if (VersionInfoQuery(resource.data(), prefix + row.name, &value, &length))
      info.Text[row.slot] = TextAt(value, length);
    else
      info.Text[row.slot] = std::string(row.fallback);
  }
  return true;
}

}  // namespace kv
