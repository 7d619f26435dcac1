// The test doubles of the host's objects: stored values, set answers and the call record.
#include "support/HostDoubles.h"

#include "model/BaseFunc.h"
#include "platform/CodePage.h"

namespace kv::test {

WideText WideBytes(const std::string& bytes) {
  WideText wide;
  ByteStrToWide(bytes, wide);
  return wide;
}

namespace {

// A null cell is ignored. Otherwise the cell is simply overwritten, and what it held before is not
// released here.
void Store(Bstr* cell, const WideText& text) {
  if (cell) *cell = BstrFromWide(text);
}

// The address stored for `level`; -1 for a level never stored.
int32_t StoredLevel(const std::map<int32_t, int32_t>& levels, int32_t level) {
  // Looking up with find keeps a read from adding the level; operator[] would insert it with 0,
  // and a level never stored would no longer read -1.
  const auto found = levels.find(level);
  return found == levels.end() ? -1 : found->second;
}

}  // namespace

FakeTag::FakeTag(const std::string& addressText) : address(AnsiToWide(addressText)) {}

std::string FakeTag::itemName() const {
  return WideToAnsi(itemNameText);
}

// This gives a test the stored address without leaving an entry in the call record, as
// GetSubAddress would.
int32_t FakeTag::subAddress(int32_t level) const {
  return StoredLevel(subAddresses, level);
}

void KV_CALL FakeTag::GetAddress(Bstr* text) {
  Record("GetAddress");
  Store(text, address);
}
void KV_CALL FakeTag::SetSubAddress(int32_t level, int32_t v) {
  // Both numbers go into one entry, so level 1 with address 5 reads "SetSubAddress 1 5". Storing a
  // level again replaces its address, while the record keeps both calls.
  Record("SetSubAddress " + std::to_string(level) + " " + std::to_string(v));
  subAddresses[level] = v;
}
int32_t KV_CALL FakeTag::GetSubAddress(int32_t level) {
  Record("GetSubAddress", level);
  return subAddress(level);
}
void KV_CALL FakeTag::SetDeviceAddress(int32_t level, int32_t v) {
  Record("SetDeviceAddress " + std::to_string(level) + " " + std::to_string(v));
  deviceAddresses[level] = v;
}
int32_t KV_CALL FakeTag::GetDeviceAddress(int32_t level) {
  Record("GetDeviceAddress", level);
  return StoredLevel(deviceAddresses, level);
}
void KV_CALL FakeTag::SetValue(Variant* v) {
  Record("SetValue");
  VariantCopyValue(value.Get(), v);
}
void KV_CALL FakeTag::GetValue(Variant* v) {
  Record("GetValue");
  // The caller's variant is initialised first, so the copy does not start from whatever bytes were
  // in it.
  VariantInitialize(v);
  VariantCopyValue(v, value.Get());
}
void KV_CALL FakeTag::SetItemName(Bstr name) {
  // The name is stored before the call is recorded because itemName() reads the stored text; the
  // other way round, the entry would show the previous name.
  itemNameText = WideFromBstr(name);
  Record("SetItemName " + itemName());
}
void KV_CALL FakeTag::GetItemName(Bstr* name) {
  Record("GetItemName");
  Store(name, itemNameText);
}
void KV_CALL FakeTag::SetItemIndex(int32_t index) {
  Keep("SetItemIndex", itemIndex, index);
}
int32_t KV_CALL FakeTag::GetItemIndex() {
  return Answer("GetItemIndex", itemIndex);
}
void KV_CALL FakeTag::SetDeviceIndex(int32_t index) {
  Keep("SetDeviceIndex", deviceIndex, index);
}
int32_t KV_CALL FakeTag::GetDeviceIndex() {
  return Answer("GetDeviceIndex", deviceIndex);
}
void KV_CALL FakeTag::SetDeviceType(int32_t type) {
  Keep("SetDeviceType", deviceType, type);
}
int32_t KV_CALL FakeTag::GetDeviceType() {
  return Answer("GetDeviceType", deviceType);
}
void KV_CALL FakeTag::SetAccess(int32_t code) {
  Keep("SetAccess", access, code);
}
void KV_CALL FakeTag::GetWriteValue(Variant* v) {
  Record("GetWriteValue");
  VariantInitialize(v);
  VariantCopyValue(v, writeValue.Get());
}
void KV_CALL FakeTag::SetStatusTag(Bool16 status) {
  // The record shows the number exactly as passed, while the field below reduces it to zero or
  // nonzero.
  Record("SetStatusTag", status);
  statusTag = status != 0;
}
Bool16 KV_CALL FakeTag::IsStatusTag() {
  return Answer("IsStatusTag", statusTag ? kTrue16 : kFalse16);
}
void KV_CALL FakeTag::SetItemFlag(Bool16 flag) {
  Record("SetItemFlag", flag);
  // Once this has run the field holds a value, so a flag set to false differs from one never set.
  itemFlag = flag != 0;
}

// An empty frame that was set also reads as empty here; look in requests to tell it from one never
// set.
std::string FakeCommand::request(int32_t index) const {
  const auto found = requests.find(index);
  std::string bytes;
  if (found != requests.end()) WideToByteStr(found->second, bytes);
  return bytes;
}

int32_t KV_CALL FakeCommand::GetTagCount() {
  return Answer("GetTagCount", static_cast<int32_t>(tags.size()));
}
void KV_CALL FakeCommand::AddTag(ITag* tag) {
  Record("AddTag");
  // Tags stay in the order added, and a tag added twice is listed twice.
  tags.push_back(ComPtr<ITag>::Retain(tag));
}
void KV_CALL FakeCommand::GetTag(int32_t index, ITag** tag) {
  Record("GetTag", index);
  // The range is checked on the signed index, before the cast to size_t would turn -1 into a huge
  // number. With three tags, 0 to 2 answer a tag, and -1 and 3 answer null.
  const bool inside = index >= 0 && index < static_cast<int32_t>(tags.size());
  *tag = inside ? tags[static_cast<size_t>(index)].Get() : nullptr;
  // The caller receives a reference of its own and has to release it.
  if (*tag) (*tag)->AddRef();
}
void KV_CALL FakeCommand::SetRequestCount(int32_t count) {
  Keep("SetRequestCount", requestCount, count);
}
int32_t KV_CALL FakeCommand::GetRequestCount() {
  return Answer("GetRequestCount", requestCount);
}
int32_t KV_CALL FakeCommand::GetRequestIndex() {
  return Answer("GetRequestIndex", requestIndex);
}
void KV_CALL FakeCommand::SetRequest(int32_t index, Bstr frame) {
  Record("SetRequest", index);
  // The index is not checked against requestCount, and setting the same index again replaces the
  // frame.
  requests[index] = WideFromBstr(frame);
}
void KV_CALL FakeCommand::SetValid(Bool16 v) {
  Record("SetValid", v);
  valid = v != 0;
}
void KV_CALL FakeCommand::SetTimeout(int32_t milliseconds) {
  Keep("SetTimeout", timeout, milliseconds);
}
Bool16 KV_CALL FakeCommand::IsWrite() {
  return Answer("IsWrite", isWrite ? kTrue16 : kFalse16);
}
int32_t KV_CALL FakeCommand::GetRangeStart() {
  return Answer("GetRangeStart", rangeStart);
}
int32_t KV_CALL FakeCommand::GetRangeEnd() {
  return Answer("GetRangeEnd", rangeEnd);
}
Bool8 KV_CALL FakeCommand::SameRequest(ICommand* other) {
  Record("SameRequest");
  // A test's own rule takes over completely when set; the comparison below is then skipped.
  if (sameRequest) return sameRequest(other) ? 1 : 0;
  // A null pointer or a command of another class gives null here and so counts as different. Two
  // fakes with no request 0 both read as empty and count as the same.
  const auto* fake = dynamic_cast<FakeCommand*>(other);
  return fake && fake->request(0) == request(0) ? 1 : 0;
}
void KV_CALL FakeCommand::SetRetries(int32_t count) {
  Keep("SetRetries", retries, count);
}
void KV_CALL FakeCommand::SetStatusCommand(Bool16 status) {
  Record("SetStatusCommand", status);
  statusCommand = status != 0;
}
Bool16 KV_CALL FakeCommand::HasRange() {
  return Answer("HasRange", hasRange ? kTrue16 : kFalse16);
}

void KV_CALL FakeCommandList::GetCommand(int32_t index, ICommand** command) {
  Record("GetCommand", index);
  const bool inside = index >= 0 && index < static_cast<int32_t>(commands.size());
  *command = inside ? commands[static_cast<size_t>(index)] : nullptr;
  // The list owns nothing, yet the caller still gets a counted reference. An entry that is itself
  // null is answered like an index out of range.
  if (*command) (*command)->AddRef();
}
int32_t KV_CALL FakeCommandList::GetCommandCount() {
  return Answer("GetCommandCount", static_cast<int32_t>(commands.size()));
}

void KV_CALL FakeComm::SetChannelFlag(Bool16 flag) {
  Record("SetChannelFlag", flag);
  // Flags are appended as passed, so repeated and alternating calls can be checked in order.
  channelFlags.push_back(flag);
}

}  // namespace kv::test
