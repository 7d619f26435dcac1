// Look-ups in the device type list, and the tag templates copied out to the host.
#include "model/Catalogue.h"

#include <algorithm>
#include <cstring>

#include "base/AsciiCase.h"
#include "base/CountedText.h"
#include "model/BaseFunc.h"
#include "platform/CodePage.h"

namespace kv {

std::string DeviceTypeName(uint8_t index) {
  // Type numbers start at 1 while the table starts at 0, hence the check for 0 and the subtraction
  // below.
  if (index < 1 || index > kDeviceTypeCount) return {};
  return WideToAnsi(DeviceTypeNames()[index - 1]);
}

int DeviceTypeIndex(const std::string& name) {
  // A conversion that throws ends in the same 0 as a name that is not in the list.
  try {
    const WideText wide = AnsiToWide(name);
    for (int i = 0; i < kDeviceTypeCount; ++i)
      if (DeviceTypeNames()[i] == wide) return i + 1;
  } catch (...) {
  }
  return 0;
}

const TTagTemplateDef* FindTagTemplate(std::string_view name) {
  const TTagTemplateDef* found = nullptr;
  // The loop does not stop at a match, so the last of several equal names wins. Only the
  // template's name is trimmed; blanks around `name` prevent a match.
  for (const TTagTemplateDef& candidate : TagTemplates)
    if (SameAsciiNoCase(TrimmedOfControls(candidate.Name), name)) found = &candidate;
  return found;
}

void WriteTagTemplate(int index, TTagTemplate& record) {
  // The index is not checked here; CopyTagTemplates keeps it below kTagTemplateCount.
  const TTagTemplateDef& source = TagTemplates[index];
  WriteCounted(record.Name, source.Name);
  WriteCounted(record.Description, source.Description);
  record.DataKind = source.DataKind;
  record.Access = source.Access;
  record.MaxValue = source.MaxValue;
  record.MinValue = source.MinValue;
  record.Reserved = 0;
}

void CopyTagTemplates(int32_t* count, TTagTemplate* buffer) {
  if (!count) return;
  if (!buffer) {
    *count = kTagTemplateCount;
    return;
  }
  // On input *count is the buffer's capacity in records: 3 writes three, a value above the table
  // size writes the whole table, and zero or less writes none. *count itself is not updated.
  const int n = std::min<int32_t>(*count, kTagTemplateCount);
  for (int i = 0; i < n; ++i) WriteTagTemplate(i, buffer[i]);
}

}  // namespace kv
