// The tag object the driver checks and fills.
#include "hostlibs/kernel/HostTag.h"

#include "base/Boundary.h"
#include "platform/CodePage.h"

namespace kv::kernel {
namespace {

// Stores what the driver puts on a tag and copies it out on request. Three values are kept apart:
// the current one, the last good one and the one to be written. KeepAsGood and RestoreGood copy
// between the first two, so the value to be written is untouched by a failed transaction. Null
// value and text pointers are ignored, and an address level that was never stored reads as -1.
int32_t Stored(const std::map<int32_t, int32_t>& levels, int32_t level) {
  const auto found = levels.find(level);
  return found == levels.end() ? -1 : found->second;
}

void CopyOut(Variant* out, const Variant& value) {
  if (!out) return;
  Guarded([&] { VariantCopyValue(out, &value); });
}

void CopyIn(OwnedVariant& kept, const Variant* value) {
  if (!value) return;
  Guarded([&] { VariantCopyValue(kept.Get(), value); });
}

void GiveText(Bstr* out, const WideText& text) {
  if (!out) return;
  *out = Guarded<Bstr>(nullptr, [&] { return BstrFromWide(text); });
}

}  // namespace

// The wide form is made once here, so GetAddress needs no code page conversion on each call.
HostTag::HostTag(const std::string& address)
    : address_(address), wideAddress_(AnsiToWide(address)) {}

HResult KV_CALL HostTag::QueryInterface(const Guid& iid, void** object) {
  // Hands out the HostTag pointer itself, which the commands' AddTag relies on when it casts back.
  if (object && iid == kHostTagId) {
    AddRef();
    *object = this;
    return 0;
  }
  return RefCounted::QueryInterface(iid, object);
}

void KV_CALL HostTag::GetAddress(Bstr* address) {
  GiveText(address, wideAddress_);
}

void KV_CALL HostTag::SetSubAddress(int32_t level, int32_t value) {
  Guarded([&] { subAddresses_[level] = value; });
}

int32_t KV_CALL HostTag::GetSubAddress(int32_t level) {
  return Stored(subAddresses_, level);
}

void KV_CALL HostTag::SetDeviceAddress(int32_t level, int32_t value) {
  Guarded([&] { deviceAddresses_[level] = value; });
}

int32_t KV_CALL HostTag::GetDeviceAddress(int32_t level) {
  return Stored(deviceAddresses_, level);
}

void KV_CALL HostTag::SetValue(Variant* value) {
  CopyIn(value_, value);
}

void KV_CALL HostTag::GetValue(Variant* value) {
  CopyOut(value, value_.Value());
}

void KV_CALL HostTag::SetItemName(Bstr name) {
  Guarded([&] { itemName_ = WideFromBstr(name); });
}

void KV_CALL HostTag::GetItemName(Bstr* name) {
  GiveText(name, itemName_);
}

void KV_CALL HostTag::GetWriteValue(Variant* value) {
  CopyOut(value, write_.Value());
}

std::string HostTag::ItemName() const {
  std::string name;
  // Each unit from 0x80 up becomes one '?', so the result has as many characters as the wide name
  // has units.
  for (const OleChar unit : itemName_) name += unit < 0x80 ? static_cast<char>(unit) : '?';
  return name;
}

void HostTag::SetWrite(const Variant& value) {
  // Kernel code calls this directly, so it is not wrapped in Guarded as the interface's setters
  // are.
  VariantCopyValue(write_.Get(), &value);
}

void HostTag::KeepAsGood() {
  VariantCopyValue(good_.Get(), &value_.Value());
}

void HostTag::RestoreGood() {
  // Before the first KeepAsGood, good_ still has its initial content, and that is what the tag
  // gets back.
  VariantCopyValue(value_.Get(), &good_.Value());
}

}  // namespace kv::kernel
