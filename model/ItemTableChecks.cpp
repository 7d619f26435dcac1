// Compile-time checks that every item row has every field and that its fields agree: a row
// with a field left out, or a new item without its row, does not build.
#include <cstddef>
#include <string_view>

#include "model/ItemFields.h"
#include "model/ItemTable.h"

namespace kv {
namespace {

template <typename Check>
constexpr bool EveryRow(Check check) {
  for (const ItemRow& row : kItems)
    if (!check(row)) return false;
  return true;
}

constexpr bool InItemOrder() {
  for (size_t i = 0; i < std::size(kItems); ++i)
    if (kItems[i].item != static_cast<int32_t>(i)) return false;
  return true;
}

constexpr bool Reads(const ItemRow& row) {
  return !row.readCode.empty();
}

constexpr bool Writes(const ItemRow& row) {
  return !row.writeCode.empty();
}

constexpr bool IsUpperCaseName(std::string_view name) {
  if (name.empty()) return false;
  for (const char c : name)
    if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) return false;
  return true;
}

// Two hexadecimal digits in upper case, as the inverters' instruction codes are written.
constexpr bool IsInstructionCode(std::string_view code) {
  if (code.size() != 2) return false;
  for (const char c : code)
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) return false;
  return true;
}

constexpr bool HasName(const ItemRow& row) {
  return IsUpperCaseName(row.name);
}

// Read-only rows have a read code alone, write-only rows a write code alone, both have both.
constexpr bool CodesMatchAccess(const ItemRow& row) {
  if ((Reads(row) && !IsInstructionCode(row.readCode)) ||
      (Writes(row) && !IsInstructionCode(row.writeCode)))
    return false;
  switch (row.access) {
    case AccessRead:
      return Reads(row) && !Writes(row);
    case AccessWrite:
      return Writes(row) && !Reads(row);
    case AccessReadWrite:
      return Reads(row) && Writes(row);
  }
  return false;
}

// A write request carries whole bytes, one to four; a row that is never written has none.
constexpr bool HasWriteDigits(const ItemRow& row) {
  if (!Writes(row)) return row.writeDigits == 0;
  return row.writeDigits >= 2 && row.writeDigits <= 8 && row.writeDigits % 2 == 0;
}

constexpr bool HasBlockSize(const ItemRow& row) {
  return row.blockSize > 0;
}

constexpr bool IsRange(const TRange& range) {
  return range.Min >= 0 && range.Min <= range.Max;
}

constexpr bool IsNoLevel(const TRange& range) {
  return range.Min == kNoLevel.Min && range.Max == kNoLevel.Max;
}

// Level 0 is always there; level 1 is absent or a range.
constexpr bool HasRanges(const ItemRow& row) {
  return IsRange(row.levels[0]) && (IsNoLevel(row.levels[1]) || IsRange(row.levels[1]));
}

constexpr bool HasReplyWidth(const ItemRow& row) {
  return row.replyDigits > 0 && (!Reads(row) || row.replyField != FieldNothing);
}

// The description is the row's last field: a row with any field left out has none.
constexpr bool HasTemplate(const ItemRow& row) {
  return !row.editor.description.empty() && row.editor.dataKind <= 1 &&
         row.editor.minValue < row.editor.maxValue;
}

static_assert(std::size(kItems) == kItemCount, "one row per item number");
static_assert(InItemOrder(), "the rows are in item number order");
static_assert(EveryRow(HasName), "every row has a name in upper case");
static_assert(EveryRow(CodesMatchAccess), "every row has the instruction codes its access needs");
static_assert(EveryRow(HasWriteDigits), "every written row has the digits of its data field");
static_assert(EveryRow(HasBlockSize), "every row has a block size");
static_assert(EveryRow(HasRanges), "every row has the ranges of its address levels");
static_assert(EveryRow(HasReplyWidth), "every row has the width of its read reply");
static_assert(EveryRow(HasTemplate), "every row has its template for the tag editor");

}  // namespace
}  // namespace kv
