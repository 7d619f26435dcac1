// Reading a driver's tag templates through GetTagAddrList, and the names of access codes.
#include "tools/common/TagTemplates.h"

#include <cstring>

#include "base/CountedText.h"
#include "base/Define.h"

namespace kvtools {

// Reads the records in two calls to the export: the first passes a null buffer to learn the count,
// the second a buffer of that many records, which are then copied into strings and numbers. A
// separate lookup puts access codes into words.
std::vector<TagTemplate> ReadTagTemplates(GetTagAddrListFunc getTagAddrList) {
  int32_t count = 0;
  getTagAddrList(0, &count, nullptr);
  if (count <= 0) return {};
  std::vector<kv::TTagTemplate> records(static_cast<size_t>(count));
  // Clears padding as well as fields, so a record the export leaves unfilled reads as zeros.
  std::memset(records.data(), 0, records.size() * sizeof(kv::TTagTemplate));
  getTagAddrList(0, &count, records.data());
  std::vector<TagTemplate> templates;
  for (const kv::TTagTemplate& record : records)
    templates.push_back({kv::ReadCounted(record.Name), kv::ReadCounted(record.Description),
                         record.DataKind, record.Access, record.MaxValue, record.MinValue});
  return templates;
}

const char* AccessName(uint8_t access) {
  switch (access) {
    case 0:
      return "read";
    case 1:
      return "write";
    case 2:
      return "read/write";
    default:
      return "?";
  }
}

}  // namespace kvtools
