// Host objects for measuring the driver, keeping only what it stores.
#include "bench/LeanHost.h"

#include <algorithm>

#include "bench/HeapCount.h"

namespace kv::bench {

// Text beyond kCapacity is dropped silently. No terminator is stored: `length` alone marks the
// end, and units past it may be left from an earlier text.
void FixedText::Assign(Bstr text) {
  length = std::min(BstrLength(text), kCapacity);
  std::copy_n(text, length, units);
}

void FixedText::Assign(std::string_view ascii) {
  length = std::min(static_cast<uint32_t>(ascii.size()), kCapacity);
  std::copy_n(ascii.begin(), length, units);
}

bool FixedText::operator==(const FixedText& other) const {
  return length == other.length && std::equal(units, units + length, other.units);
}

Bstr FixedText::Copy() const {
  // The pause keeps this allocation out of an open HeapWindow's count; counting returns to its
  // former state when the function returns.
  const HeapPause hostSide;
  return BstrAlloc(units, length);
}

LeanTag::LeanTag(std::string_view text) {
  address.Assign(text);
}

// Clears the parsed address parts and flags, with -1 for numbers not set. The address text,
// `value` and `writeValue` stay, so the same tag can be checked again.
void LeanTag::Reset() {
  itemName.length = 0;
  subAddress[0] = subAddress[1] = -1;
  station = itemIndex = deviceIndex = access = -1;
  deviceType = 0;
  statusTag = itemFlag = kFalse16;
}

void LeanTag::SetSubAddress(int32_t level, int32_t v) {
  if (level == 0 || level == 1) subAddress[level] = v;
}

int32_t LeanTag::GetSubAddress(int32_t level) {
  return level == 0 || level == 1 ? subAddress[level] : -1;
}

void LeanTag::SetDeviceAddress(int32_t level, int32_t v) {
  if (level == 0) station = v;
}

// Numbers and flags only: the driver stores nothing else.
void LeanTag::SetValue(Variant* v) {
  // A null pointer or any type other than VT_BOOL and VT_I4 leaves the old value in place.
  if (!v) return;
  if (v->vt == VT_BOOL)
    value = v->boolVal;
  else if (v->vt == VT_I4)
    value = v->lVal;
}

void LeanTag::GetValue(Variant* v) {
  v->vt = VT_I4;
  v->lVal = value;
}

void LeanTag::GetWriteValue(Variant* v) {
  v->vt = VT_I4;
  v->lVal = writeValue;
}

LeanCommand::LeanCommand(ITag* ownTag, bool write)
    : own(ownTag), isWrite(write ? kTrue16 : kFalse16) {
  Reset();
}

// Returns to just the command's own tag, if it has one. Pointers left in later slots are harmless,
// because GetTag stops at `tagCount`.
void LeanCommand::Reset() {
  tags[0] = own;
  tagCount = own ? 1 : 0;
  tagsOffered = 0;
  request.length = 0;
  requestCount = 0;
  valid = kFalse16;
}

// Stores the bare pointer without taking a reference, so the tag must outlive its use here. Once
// kKeptTags are held, further tags are only counted in `tagsOffered`.
void LeanCommand::AddTag(ITag* tag) {
  ++tagsOffered;
  if (tagCount < kKeptTags) tags[tagCount++] = tag;
}

void LeanCommand::GetTag(int32_t index, ITag** tag) {
  *tag = index >= 0 && index < tagCount ? tags[index] : nullptr;
  // The caller receives its own reference and must release it; an index out of range gives null.
  if (*tag) (*tag)->AddRef();
}

void LeanCommand::SetRequest(int32_t index, Bstr frame) {
  // Only frame 0 is kept, and SameRequest compares that one alone.
  if (index == 0) request.Assign(frame);
}

Bool8 LeanCommand::SameRequest(ICommand* other) {
  // The cast is unchecked: `other` must be a LeanCommand.
  return other && request == static_cast<LeanCommand*>(other)->request ? 1 : 0;
}

void LeanCommandList::GetCommand(int32_t index, ICommand** command) {
  const bool inside = index >= 0 && static_cast<size_t>(index) < commands.size();
  *command = inside ? commands[static_cast<size_t>(index)] : nullptr;
  if (*command) (*command)->AddRef();
}

LeanTagMgr& TagManager() {
  static LeanTagMgr manager;
  return manager;
}

}  // namespace kv::bench
