// Version resources of library files, as the system's version services give them. A resource
// is read whole into a buffer the caller owns; queries answer places inside that buffer.
#pragma once

#include <cstdint>
#include <string>

namespace kv {

// The fixed part of a version resource (query "\"), in the system's layout.
struct FixedFileInfo {
  uint32_t dwSignature;
  uint32_t dwStrucVersion;
  uint32_t dwFileVersionMS;
  uint32_t dwFileVersionLS;
  uint32_t dwProductVersionMS;
  uint32_t dwProductVersionLS;
  uint32_t dwFileFlagsMask;
  uint32_t dwFileFlags;
  uint32_t dwFileOS;
  uint32_t dwFileType;
  uint32_t dwFileSubtype;
  uint32_t dwFileDateMS;
  uint32_t dwFileDateLS;
};
static_assert(sizeof(FixedFileInfo) == 52);

inline constexpr uint32_t kFixedFileInfoSignature = 0xFEEF04BD;

// Size in bytes of the version resource of `fileName`, found as a library is found; 0: none.
uint32_t VersionInfoSize(const std::string& fileName);
// Reads the resource into `buffer`, which holds `size` bytes (the size answered above).
bool VersionInfoRead(const std::string& fileName, void* buffer, uint32_t size);
// Looks `path` ("\", "\VarFileInfo\Translation", "\StringFileInfo\<block>\<name>") up in a
// buffer filled by VersionInfoRead. On success `value` points into the buffer and `length` is
// the value's length: characters for texts, bytes for the other values.
bool VersionInfoQuery(const void* buffer, const std::string& path, const void** value,
                      uint32_t* length);

}  // namespace kv
