// Host objects for measuring the driver: they keep only what the driver stores, in fixed
// fields, record nothing and allocate nothing but the strings the interfaces hand out.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "host/Channel.h"
#include "host/TagObjects.h"
#include "platform/OleString.h"

namespace kv::bench {

// A short text in a fixed field, as the host keeps item names and request frames.
struct FixedText {
  static constexpr uint32_t kCapacity = 40;
  OleChar units[kCapacity] = {};
  uint32_t length = 0;

  void Assign(Bstr text);
  void Assign(std::string_view ascii);
  bool operator==(const FixedText& other) const;
  // A new string of the interface, made outside the heap count.
  Bstr Copy() const;
};

// Reference counting that never frees: the measurement owns every object.
template <typename Interface>
class Lean : public Interface {
 public:
  HResult KV_CALL QueryInterface(const Guid&, void** object) override {
    if (object) *object = nullptr;
    return kNoInterface;
  }
  int32_t KV_CALL AddRef() override { return 1; }
  int32_t KV_CALL Release() override { return 1; }
};

class LeanTag final : public Lean<ITag> {
 public:
  explicit LeanTag(std::string_view address = {});
  // Back to what the kernel hands over before the tag check.
  void Reset();

  FixedText address;
  FixedText itemName;
  int32_t subAddress[2] = {-1, -1};
  int32_t station = -1;
  int32_t itemIndex = -1;
  int32_t deviceIndex = -1;
  int32_t deviceType = 0;
  int32_t access = -1;
  int32_t value = 0;
  int32_t writeValue = 0;
  Bool16 statusTag = kFalse16;
  Bool16 itemFlag = kFalse16;

  void KV_CALL GetAddress(Bstr* text) override { *text = address.Copy(); }
  void KV_CALL Reserved4() override {}
  void KV_CALL SetSubAddress(int32_t level, int32_t v) override;
  int32_t KV_CALL GetSubAddress(int32_t level) override;
  void KV_CALL SetDeviceAddress(int32_t level, int32_t v) override;
  int32_t KV_CALL GetDeviceAddress(int32_t level) override { return level == 0 ? station : -1; }
  void KV_CALL SetValue(Variant* v) override;
  void KV_CALL GetValue(Variant* v) override;
  void KV_CALL SetItemName(Bstr name) override { itemName.Assign(name); }
  void KV_CALL GetItemName(Bstr* name) override { *name = itemName.Copy(); }
  void KV_CALL SetItemIndex(int32_t index) override { itemIndex = index; }
  int32_t KV_CALL GetItemIndex() override { return itemIndex; }
  void KV_CALL SetDeviceIndex(int32_t index) override { deviceIndex = index; }
  int32_t KV_CALL GetDeviceIndex() override { return deviceIndex; }
  void KV_CALL SetDeviceType(int32_t type) override { deviceType = type; }
  int32_t KV_CALL GetDeviceType() override { return deviceType; }
  void KV_CALL Reserved19() override {}
  void KV_CALL SetAccess(int32_t code) override { access = code; }
  void KV_CALL Reserved21() override {}
  void KV_CALL Reserved22() override {}
  void KV_CALL GetWriteValue(Variant* v) override;
  void KV_CALL Reserved24() override {}
  void KV_CALL Reserved25() override {}
  void KV_CALL Reserved26() override {}
  void KV_CALL SetStatusTag(Bool16 status) override { statusTag = status; }
  Bool16 KV_CALL IsStatusTag() override { return statusTag; }
  void KV_CALL SetItemFlag(Bool16 flag) override { itemFlag = flag; }
  void KV_CALL Reserved30() override {}
  void KV_CALL Reserved31() override {}
  void KV_CALL Reserved32() override {}
  void KV_CALL Reserved33() override {}
  void KV_CALL Reserved34() override {}
  void KV_CALL Reserved35() override {}
  void KV_CALL Reserved36() override {}
  void KV_CALL Reserved37() override {}
};

class LeanCommand final : public Lean<ICommand> {
 public:
  // Tags beyond this are counted, not kept.
  static constexpr int32_t kKeptTags = 64;

  // The kernel makes a command for a tag, which is its tag 0.
  explicit LeanCommand(ITag* own = nullptr, bool write = false);
  void Reset();

  ITag* own;
  ITag* tags[kKeptTags] = {};
  int32_t tagCount = 0;
  int64_t tagsOffered = 0;
  FixedText request;
  int32_t requestCount = 0;
  Bool16 valid = kFalse16;
  int32_t timeout = 0;
  int32_t retries = 0;
  Bool16 statusCommand = kFalse16;
  Bool16 isWrite;

  void KV_CALL Reserved3() override {}
  int32_t KV_CALL GetTagCount() override { return tagCount; }
  void KV_CALL AddTag(ITag* tag) override;
  void KV_CALL GetTag(int32_t index, ITag** tag) override;
  void KV_CALL SetRequestCount(int32_t count) override { requestCount = count; }
  int32_t KV_CALL GetRequestCount() override { return requestCount; }
  void KV_CALL Reserved9() override {}
  int32_t KV_CALL GetRequestIndex() override { return 0; }
  void KV_CALL SetRequest(int32_t index, Bstr frame) override;
  void KV_CALL Reserved12() override {}
  void KV_CALL SetValid(Bool16 v) override { valid = v; }
  void KV_CALL Reserved14() override {}
  void KV_CALL SetTimeout(int32_t milliseconds) override { timeout = milliseconds; }
  void KV_CALL Reserved16() override {}
  Bool16 KV_CALL IsWrite() override { return isWrite; }
  int32_t KV_CALL GetRangeStart() override { return 0; }
  int32_t KV_CALL GetRangeEnd() override { return 0; }
  // The kernel compares the frames of its own commands.
  Bool8 KV_CALL SameRequest(ICommand* other) override;
  void KV_CALL SetRetries(int32_t count) override { retries = count; }
  void KV_CALL Reserved22() override {}
  void KV_CALL Reserved23() override {}
  void KV_CALL Reserved24() override {}
  void KV_CALL SetStatusCommand(Bool16 status) override { statusCommand = status; }
  void KV_CALL Reserved26() override {}
  Bool16 KV_CALL HasRange() override { return kFalse16; }
  void KV_CALL Reserved28() override {}
  void KV_CALL Reserved29() override {}
  void KV_CALL Reserved30() override {}
  void KV_CALL Reserved31() override {}
  void KV_CALL Reserved32() override {}
  void KV_CALL Reserved33() override {}
};

// The kernel's commands of one channel; room for all of them is made beforehand.
class LeanCommandList final : public Lean<ICommandList> {
 public:
  explicit LeanCommandList(size_t room = 0) { commands.reserve(room); }

  std::vector<LeanCommand*> commands;

  void KV_CALL GetCommand(int32_t index, ICommand** command) override;
  int32_t KV_CALL GetCommandCount() override { return static_cast<int32_t>(commands.size()); }
};

class LeanTagMgr final : public Lean<ITagMgr> {
 public:
  void KV_CALL Reserved3() override {}
  void KV_CALL Reserved4() override {}
  void KV_CALL Reserved5() override {}
};

// The channel's one tag manager: the sink keeps the first it is given until it is released, so
// it outlives every measurement.
LeanTagMgr& TagManager();

}  // namespace kv::bench
