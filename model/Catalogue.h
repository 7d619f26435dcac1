// Look-ups in the device type list and the tag templates.
#pragma once

#include <cstdint>
#include <string>

#include "base/Define.h"
#include "model/oemDefin.h"

namespace kv {

// The 8-bit name of device type 1..3; the empty text for any other index.
std::string DeviceTypeName(uint8_t index);
// Position 1..3 of the type whose name equals `name` exactly; 0 when none does.
int DeviceTypeIndex(const std::string& name);
// The template whose trimmed, upper-cased name equals `name` upper-cased; null when none.
const TTagTemplateDef* FindTagTemplate(const std::string& name);

// Writes template `index` into `record` field by field; bytes it does not own stay.
void WriteTagTemplate(int index, TTagTemplate& record);
// The body of the export: null buffer asks for the count, else writes at most ten records.
void CopyTagTemplates(int32_t* count, TTagTemplate* buffer);

}  // namespace kv
