// The version service of the POSIX build. Only the driver's own file carries version data: a
// resource image built from the shared version data, answering the queries the system's
// version services answer on Windows. Every other file has none.
#include "platform/VersionInfo.h"

#include <cstring>
#include <string_view>

#include "VersionImage.h"
#include "base/AsciiCase.h"
#include "platform/VersionData.h"

namespace kv {
namespace {

// Answers size, read and query calls for one file name from a single image that is built on first
// use and then shared. A caller asks VersionInfoSize, provides a buffer of at least that size, has
// VersionInfoRead copy the image into it, and passes that buffer to VersionInfoQuery. The query
// works on the caller's copy alone and needs no file name. DriverResource assembles the tree: the
// fixed block is the root's value, with the texts and the translation below it.
constexpr std::string_view kDriverFile = "Korvadine.dll";

constexpr uint32_t kFileOsNtWindows32 = 0x00040004;
constexpr uint32_t kFileTypeDll = 2;
constexpr uint32_t kFlagsMask = 0x3F;

bool IsDriverFile(const std::string& fileName) {
  return SameAsciiNoCase(fileName, kDriverFile);
}

// Packs two 16-bit numbers into one: 1 and 2 give 0x00010002. The low part is masked so that it
// cannot spill into the high one.
uint32_t Pair(uint32_t high, uint32_t low) {
  return high << 16 | (low & 0xFFFF);
}

// The explicit size keeps zero bytes inside the data, which a conversion from a C string would
// stop at.
std::string Bytes(const void* data, size_t size) {
  return std::string(static_cast<const char*>(data), size);
}

std::string FixedPart() {
  const uint32_t file[] = {KV_FILE_VERSION_NUMBERS};
  const uint32_t product[] = {KV_PRODUCT_VERSION_NUMBERS};
  // Zeroes the fields that are not assigned below, so that no stray stack bytes get into the
  // image.
  FixedFileInfo info{};
  info.dwSignature = kFixedFileInfoSignature;
  info.dwStrucVersion = 0x00010000;
  info.dwFileVersionMS = Pair(file[0], file[1]);
  info.dwFileVersionLS = Pair(file[2], file[3]);
  info.dwProductVersionMS = Pair(product[0], product[1]);
  info.dwProductVersionLS = Pair(product[2], product[3]);
  info.dwFileFlagsMask = kFlagsMask;
  info.dwFileOS = kFileOsNtWindows32;
  info.dwFileType = kFileTypeDll;
  return Bytes(&info, sizeof info);
}

// The added zero counts in the value's length: "1.0" is stored as 4 bytes.
VersionNode Text(const char* key, const char* value) {
  return {key, std::string(value) + '\0', {}};
}

VersionNode DriverResource() {
  // Language first, then code page: the Translation value is these two 16-bit numbers, 4 bytes in
  // all.
  const uint16_t translation[] = {KV_VERSION_LANGUAGE, KV_VERSION_CODEPAGE};
  // The block name is a key of its own, so a text's path has three parts: StringFileInfo, the
  // block name and the text's name.
  VersionNode table{KV_VERSION_BLOCK,
                    {},
                    {
                        Text("CompanyName", KV_COMPANY_NAME),
                        Text("FileDescription", KV_FILE_DESCRIPTION),
                        Text("FileVersion", KV_FILE_VERSION_TEXT),
                        Text("InternalName", KV_INTERNAL_NAME),
                        Text("LegalCopyright", KV_LEGAL_COPYRIGHT),
                        Text("LegalTrademarks", KV_LEGAL_TRADEMARKS),
                        Text("OriginalFilename", KV_ORIGINAL_FILENAME),
                        Text("ProductName", KV_PRODUCT_NAME),
                        Text("ProductVersion", KV_PRODUCT_VERSION_TEXT),
                        Text("Comments", KV_COMMENTS),
                    }};
  VersionNode strings{"StringFileInfo", {}, {table}};
  VersionNode vars{
      "VarFileInfo", {}, {{"Translation", Bytes(translation, sizeof translation), {}}}};
  return {"VS_VERSION_INFO", FixedPart(), {strings, vars}};
}

// The static is initialised once even when threads race here, and the reference stays good until
// the process's statics are destroyed.
const std::vector<unsigned char>& DriverImage() {
  static const std::vector<unsigned char> image = BuildVersionImage(DriverResource());
  return image;
}

}  // namespace

uint32_t VersionInfoSize(const std::string& fileName) {
  return IsDriverFile(fileName) ? static_cast<uint32_t>(DriverImage().size()) : 0;
}

bool VersionInfoRead(const std::string& fileName, void* buffer, uint32_t size) {
  if (!buffer || !IsDriverFile(fileName)) return false;
  const std::vector<unsigned char>& image = DriverImage();
  // A short buffer is refused before anything is written. This also keeps the subtraction for the
  // zeroed tail below from wrapping.
  if (size < image.size()) return false;
  std::memcpy(buffer, image.data(), image.size());
  std::memset(static_cast<unsigned char*>(buffer) + image.size(), 0, size - image.size());
  return true;
}

// On success `*value` points into `buffer`, so it is good only as long as the buffer is.
bool VersionInfoQuery(const void* buffer, const std::string& path, const void** value,
                      uint32_t* length) {
  return FindVersionValue(static_cast<const unsigned char*>(buffer), path, value, length);
}

}  // namespace kv
