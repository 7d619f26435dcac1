// The kernel's tag object: what the driver stores on it and what the kernel polls it for.
#pragma once

#include <map>
#include <string>

#include "host/TagObjects.h"
#include "hostlibs/kernel/RefCounted.h"
#include "platform/OleValues.h"

namespace kv::kernel {

// Answers QueryInterface with the HostTag itself, for the commands that are given tags.
inline constexpr Guid kHostTagId = {
    0x3E8B52C1, 0x07A4, 0x4D9F, {0xB1, 0x2C, 0x55, 0x90, 0x6E, 0xA3, 0x18, 0xD7}};

// One object with two faces: the driver works through the KV_CALL methods of ITag, while the
// kernel holds the HostTag and uses the plain methods below them. It is reference counted, so a
// command that lists the tag keeps it alive.
class HostTag final : public RefCounted<ITag, &kITagId> {
 public:
  explicit HostTag(const std::string& address);

  HResult KV_CALL QueryInterface(const Guid& iid, void** object) override;

  void KV_CALL GetAddress(Bstr* address) override;
  // The number in a Reserved name is its place in the interface, counting GetAddress as 3 after
  // the three IUnknown methods. These bodies do nothing, but the class could not be instantiated
  // if a pure virtual one were left out.
  void KV_CALL Reserved4() override {}
  // Levels are free keys, not positions: they may have gaps, and setting one again replaces its
  // value.
  void KV_CALL SetSubAddress(int32_t level, int32_t value) override;
  int32_t KV_CALL GetSubAddress(int32_t level) override;
  void KV_CALL SetDeviceAddress(int32_t level, int32_t value) override;
  int32_t KV_CALL GetDeviceAddress(int32_t level) override;
  // Fills the current value only; it becomes the last good one when KeepAsGood is called.
  void KV_CALL SetValue(Variant* value) override;
  void KV_CALL GetValue(Variant* value) override;
  void KV_CALL SetItemName(Bstr name) override;
  void KV_CALL GetItemName(Bstr* name) override;
  void KV_CALL SetItemIndex(int32_t index) override { itemIndex_ = index; }
  int32_t KV_CALL GetItemIndex() override { return itemIndex_; }
  void KV_CALL SetDeviceIndex(int32_t index) override { deviceIndex_ = index; }
  int32_t KV_CALL GetDeviceIndex() override { return deviceIndex_; }
  void KV_CALL SetDeviceType(int32_t type) override { deviceType_ = type; }
  int32_t KV_CALL GetDeviceType() override { return deviceType_; }
  void KV_CALL Reserved19() override {}
  // The kernel reads this back through Access().
  void KV_CALL SetAccess(int32_t access) override { access_ = access; }
  void KV_CALL Reserved21() override {}
  void KV_CALL Reserved22() override {}
  // Gives the value last passed to SetWrite, not the current one.
  void KV_CALL GetWriteValue(Variant* value) override;
  void KV_CALL Reserved24() override {}
  void KV_CALL Reserved25() override {}
  void KV_CALL Reserved26() override {}
  // Any non-zero flag counts as set, and IsStatusTag then answers kTrue16 whatever number was
  // given.
  void KV_CALL SetStatusTag(Bool16 status) override { statusTag_ = status != 0; }
  Bool16 KV_CALL IsStatusTag() override { return statusTag_ ? kTrue16 : kFalse16; }
  void KV_CALL SetItemFlag(Bool16 flag) override { itemFlag_ = flag != 0; }
  void KV_CALL Reserved30() override {}
  void KV_CALL Reserved31() override {}
  void KV_CALL Reserved32() override {}
  void KV_CALL Reserved33() override {}
  void KV_CALL Reserved34() override {}
  void KV_CALL Reserved35() override {}
  void KV_CALL Reserved36() override {}
  void KV_CALL Reserved37() override {}

  // The kernel's side.
  const std::string& Address() const { return address_; }
  std::string ItemName() const;  // ASCII item names only
  int32_t Access() const { return access_; }
  bool IsStatus() const { return statusTag_; }
  const Variant& Value() const { return value_.Value(); }
  // Call it before the driver sets up the write command, which is when the value is needed.
  void SetWrite(const Variant& value);
  // The value as it was after the last good transaction; a failed one puts it back.
  void KeepAsGood();
  void RestoreGood();
  // The tag's row in its channel's table.
  int32_t Row() const { return row_; }
  void SetRow(int32_t row) { row_ = row; }

 private:
  // The same address in two forms, both fixed at construction: bytes for the kernel's texts, wide
  // characters for the driver.
  std::string address_;
  WideText wideAddress_;
  std::map<int32_t, int32_t> subAddresses_;
  std::map<int32_t, int32_t> deviceAddresses_;
  // The current value; a failed write overwrites it with good_.
  OwnedVariant value_;
  OwnedVariant good_;
  OwnedVariant write_;
  WideText itemName_;
  // The indexes start at -1, so an index never set can be told from index 0.
  int32_t itemIndex_ = -1;
  int32_t deviceIndex_ = -1;
  int32_t deviceType_ = 0;
  int32_t access_ = -1;
  bool statusTag_ = false;
  bool itemFlag_ = false;
  // Stays -1 until SetRow is called.
  int32_t row_ = -1;
};

}  // namespace kv::kernel
