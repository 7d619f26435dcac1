// The tag templates a driver library offers, read through its GetTagAddrList export.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/OleTypes.h"

namespace kvtools {

struct TagTemplate {
  std::string name;
  std::string description;  // code page 936, as the driver gives it
  uint8_t dataKind = 0;
  uint8_t access = 0;  // 0 read, 1 write, 2 read and write
  double maxValue = 0;
  double minValue = 0;
};

using GetTagAddrListFunc = void(KV_CALL*)(int32_t, int32_t*, void*);

// Asks the export for the count, then for the records; none when it gives no count.
std::vector<TagTemplate> ReadTagTemplates(GetTagAddrListFunc getTagAddrList);

// "read", "write", "read/write", or "?" for a code outside them.
const char* AccessName(uint8_t access);

}  // namespace kvtools
