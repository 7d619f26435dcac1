// Test doubles of the host's objects: they keep what the sink stores, answer what a test sets
// and record every call in order.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "base/ComPtr.h"
#include "host/Channel.h"
#include "host/TagObjects.h"
#include "platform/OleValues.h"

namespace kv::test {

// Reference counting that never frees: the test owns the double.
template <typename Interface>
class Counted : public Interface {
 public:
  // Every interface is refused, and the out pointer is cleared so the caller is not left with a
  // stale one. These three base methods add nothing to calls.
  HResult KV_CALL QueryInterface(const Guid&, void** object) override {
    if (object) *object = nullptr;
    return kNoInterface;
  }
  int32_t KV_CALL AddRef() override { return ++refs; }
  // The count may reach 0 or go below it without destroying anything, so a surplus release shows
  // up as a number a test can check.
  int32_t KV_CALL Release() override { return --refs; }
  // Starts at 1 for the test's own hold. A GetTag followed by the caller's Release takes it 1, 2,
  // 1; any other final value means the references do not balance.
  int32_t refs = 1;
  // One entry per recorded call, oldest first: the method's name, followed by its arguments where
  // the method records them.
  std::vector<std::string> calls;

 protected:
  void Record(std::string call) { calls.push_back(std::move(call)); }
  // Joins name and number with one space, so Record("GetTag", 2) adds "GetTag 2". Tests compare
  // these texts, so changing the format breaks them.
  template <typename T>
  void Record(const char* name, T value) {
    calls.push_back(std::string(name) + " " + std::to_string(value));
  }
};

// The item index of a tag that no check has given an item.
inline constexpr int32_t kNoItem = -1;

// The fields are public so that a test can set answers and inspect results directly, without
// adding entries to calls. The reserved slots do nothing but record their name, which makes an
// unexpected call to one visible.
class FakeTag final : public Counted<ITag> {
 public:
  explicit FakeTag(const std::string& address = "");

  std::string itemName() const;  // 8-bit, through the code page
  int32_t subAddress(int32_t level) const;

  // No interface method changes this; it comes from the constructor or from the test.
  WideText address;
  std::map<int32_t, int32_t> subAddresses;  // a level never stored reads -1
  // Kept apart from subAddresses, so the same level can hold a different number in each; a level
  // never stored reads -1 here too.
  std::map<int32_t, int32_t> deviceAddresses;
  OwnedVariant value;
  // Filled by the test alone and handed out by GetWriteValue. SetValue changes value and leaves
  // this as it is.
  OwnedVariant writeValue;
  WideText itemNameText;
  int32_t itemIndex = kNoItem;
  // Starts at -1 so that device index 0 can be told from none set.
  int32_t deviceIndex = -1;
  int32_t deviceType = 0;
  // Empty until an access code is set, which keeps a code of 0 distinct from no call at all.
  std::optional<int32_t> access;
  // Being a plain bool, this reads the same when never set and when set to false; only calls tells
  // the two apart.
  bool statusTag = false;
  std::optional<bool> itemFlag;

  void KV_CALL GetAddress(Bstr* text) override;
  void KV_CALL Reserved4() override { Record("Reserved4"); }
  void KV_CALL SetSubAddress(int32_t level, int32_t v) override;
  int32_t KV_CALL GetSubAddress(int32_t level) override;
  void KV_CALL SetDeviceAddress(int32_t level, int32_t v) override;
  int32_t KV_CALL GetDeviceAddress(int32_t level) override;
  void KV_CALL SetValue(Variant* v) override;
  void KV_CALL GetValue(Variant* v) override;
  void KV_CALL SetItemName(Bstr name) override;
  void KV_CALL GetItemName(Bstr* name) override;
  void KV_CALL SetItemIndex(int32_t index) override;
  int32_t KV_CALL GetItemIndex() override;
  void KV_CALL SetDeviceIndex(int32_t index) override;
  int32_t KV_CALL GetDeviceIndex() override;
  void KV_CALL SetDeviceType(int32_t type) override;
  int32_t KV_CALL GetDeviceType() override;
  void KV_CALL Reserved19() override { Record("Reserved19"); }
  void KV_CALL SetAccess(int32_t code) override;
  void KV_CALL Reserved21() override { Record("Reserved21"); }
  void KV_CALL Reserved22() override { Record("Reserved22"); }
  void KV_CALL GetWriteValue(Variant* v) override;
  void KV_CALL Reserved24() override { Record("Reserved24"); }
  void KV_CALL Reserved25() override { Record("Reserved25"); }
  void KV_CALL Reserved26() override { Record("Reserved26"); }
  void KV_CALL SetStatusTag(Bool16 status) override;
  Bool16 KV_CALL IsStatusTag() override;
  void KV_CALL SetItemFlag(Bool16 flag) override;
  void KV_CALL Reserved30() override { Record("Reserved30"); }
  void KV_CALL Reserved31() override { Record("Reserved31"); }
  void KV_CALL Reserved32() override { Record("Reserved32"); }
  void KV_CALL Reserved33() override { Record("Reserved33"); }
  void KV_CALL Reserved34() override { Record("Reserved34"); }
  void KV_CALL Reserved35() override { Record("Reserved35"); }
  void KV_CALL Reserved36() override { Record("Reserved36"); }
  void KV_CALL Reserved37() override { Record("Reserved37"); }
};

// Some fields are inputs the test sets and the code under test can only read, such as isWrite,
// requestIndex and the range; others, such as valid, timeout and retries, receive what that code
// stores.
class FakeCommand final : public Counted<ICommand> {
 public:
  FakeCommand() = default;
  explicit FakeCommand(bool write) : isWrite(write) {}

  // Request `index` as bytes (one byte per code unit); empty when never set.
  std::string request(int32_t index) const;

  // Holding a tag here does not keep a double alive, because its count never controls its
  // lifetime. The test must let the tags outlive the command.
  std::vector<ComPtr<ITag>> tags;
  // Independent of how many frames requests holds: storing a frame does not raise it, and setting
  // it adds or removes no frame.
  int32_t requestCount = 0;
  // Keyed by index, so frames may be set in any order and with gaps.
  std::map<int32_t, WideText> requests;
  int32_t requestIndex = 0;
  // Has three states: empty when never judged, otherwise the last verdict stored.
  std::optional<bool> valid;
  std::optional<int32_t> timeout;
  std::optional<int32_t> retries;
  std::optional<bool> statusCommand;
  bool isWrite = false;
  // Nothing ties this flag to the two bounds, so a test that wants a range sets all three.
  bool hasRange = false;
  int32_t rangeStart = 0;
  int32_t rangeEnd = 0;
  // Decides SameRequest; by default request 0 of both commands compares equal.
  std::function<bool(ICommand* other)> sameRequest;

  void KV_CALL Reserved3() override { Record("Reserved3"); }
  int32_t KV_CALL GetTagCount() override;
  void KV_CALL AddTag(ITag* tag) override;
  void KV_CALL GetTag(int32_t index, ITag** tag) override;
  void KV_CALL SetRequestCount(int32_t count) override;
  int32_t KV_CALL GetRequestCount() override;
  void KV_CALL Reserved9() override { Record("Reserved9"); }
  int32_t KV_CALL GetRequestIndex() override;
  void KV_CALL SetRequest(int32_t index, Bstr frame) override;
  void KV_CALL Reserved12() override { Record("Reserved12"); }
  void KV_CALL SetValid(Bool16 v) override;
  void KV_CALL Reserved14() override { Record("Reserved14"); }
  void KV_CALL SetTimeout(int32_t milliseconds) override;
  void KV_CALL Reserved16() override { Record("Reserved16"); }
  Bool16 KV_CALL IsWrite() override;
  int32_t KV_CALL GetRangeStart() override;
  int32_t KV_CALL GetRangeEnd() override;
  Bool8 KV_CALL SameRequest(ICommand* other) override;
  void KV_CALL SetRetries(int32_t count) override;
  void KV_CALL Reserved22() override { Record("Reserved22"); }
  void KV_CALL Reserved23() override { Record("Reserved23"); }
  void KV_CALL Reserved24() override { Record("Reserved24"); }
  void KV_CALL SetStatusCommand(Bool16 status) override;
  void KV_CALL Reserved26() override { Record("Reserved26"); }
  Bool16 KV_CALL HasRange() override;
  void KV_CALL Reserved28() override { Record("Reserved28"); }
  void KV_CALL Reserved29() override { Record("Reserved29"); }
  void KV_CALL Reserved30() override { Record("Reserved30"); }
  void KV_CALL Reserved31() override { Record("Reserved31"); }
  void KV_CALL Reserved32() override { Record("Reserved32"); }
  void KV_CALL Reserved33() override { Record("Reserved33"); }
};

// Serves the commands in vector order. They are raw pointers, so each must stay alive for as long
// as the list is in use.
class FakeCommandList final : public Counted<ICommandList> {
 public:
  std::vector<ICommand*> commands;  // not owned
  void KV_CALL GetCommand(int32_t index, ICommand** command) override;
  int32_t KV_CALL GetCommandCount() override;
};

class FakeComm final : public Counted<IComm> {
 public:
  // Holds every flag passed, not just the last, in its raw 16-bit form.
  std::vector<Bool16> channelFlags;
  void KV_CALL Reserved3() override { Record("Reserved3"); }
  void KV_CALL Reserved4() override { Record("Reserved4"); }
  void KV_CALL Reserved5() override { Record("Reserved5"); }
  void KV_CALL Reserved6() override { Record("Reserved6"); }
  void KV_CALL Reserved7() override { Record("Reserved7"); }
  void KV_CALL SetChannelFlag(Bool16 flag) override;
  void KV_CALL Reserved9() override { Record("Reserved9"); }
};

// One body serves both interfaces named below, since each needs just these three reserved slots
// beyond the counting base.
template <typename Interface>
class FakeKept final : public Counted<Interface> {
 public:
  // The base class depends on the template parameter, so an unqualified Record would not be looked
  // up in it; this-> delays the lookup until the interface is known.
  void KV_CALL Reserved3() override { this->Record("Reserved3"); }
  void KV_CALL Reserved4() override { this->Record("Reserved4"); }
  void KV_CALL Reserved5() override { this->Record("Reserved5"); }
};
using FakeTagMgr = FakeKept<ITagMgr>;
using FakeLogFile = FakeKept<ILogFile>;

// A frame written as bytes, as the host hands it over: one byte per code unit.
WideText WideBytes(const std::string& bytes);

}  // namespace kv::test
