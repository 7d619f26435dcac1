// The host's tag and command objects.
#pragma once

#include <cstdint>

#include "host/Unknown.h"

namespace kv {

// One tag (data point) of the host.
struct ITag : IUnknown {
  virtual void KV_CALL GetAddress(Bstr* address) = 0;  // the configured address text
  virtual void KV_CALL Reserved4() = 0;
  virtual void KV_CALL SetSubAddress(int32_t level, int32_t value) = 0;
  virtual int32_t KV_CALL GetSubAddress(int32_t level) = 0;  // -1 for a level never stored
  virtual void KV_CALL SetDeviceAddress(int32_t level,
                                        int32_t value) = 0;  // level 0: station number
  virtual int32_t KV_CALL GetDeviceAddress(int32_t level) = 0;
  virtual void KV_CALL SetValue(Variant* value) = 0;  // the tag's new value
  virtual void KV_CALL GetValue(Variant* value) = 0;  // the current value
  virtual void KV_CALL SetItemName(Bstr name) = 0;
  virtual void KV_CALL GetItemName(Bstr* name) = 0;
  virtual void KV_CALL SetItemIndex(int32_t index) = 0;  // item 0..7, -1 when none matched
  virtual int32_t KV_CALL GetItemIndex() = 0;
  virtual void KV_CALL SetDeviceIndex(int32_t index) = 0;  // device entry 0..255, -1 when none
  virtual int32_t KV_CALL GetDeviceIndex() = 0;
  virtual void KV_CALL SetDeviceType(int32_t type) = 0;  // 1..3
  virtual int32_t KV_CALL GetDeviceType() = 0;
  virtual void KV_CALL Reserved19() = 0;
  virtual void KV_CALL SetAccess(int32_t access) = 0;  // 0 read, 1 write, 2 both
  virtual void KV_CALL Reserved21() = 0;
  virtual void KV_CALL Reserved22() = 0;
  virtual void KV_CALL GetWriteValue(Variant* value) = 0;  // the value of the pending write
  virtual void KV_CALL Reserved24() = 0;
  virtual void KV_CALL Reserved25() = 0;
  virtual void KV_CALL Reserved26() = 0;
  virtual void KV_CALL SetStatusTag(Bool16 status) = 0;  // marks a link-status tag
  virtual Bool16 KV_CALL IsStatusTag() = 0;
  virtual void KV_CALL SetItemFlag(Bool16 flag) = 0;
  virtual void KV_CALL Reserved30() = 0;
  virtual void KV_CALL Reserved31() = 0;
  virtual void KV_CALL Reserved32() = 0;
  virtual void KV_CALL Reserved33() = 0;
  virtual void KV_CALL Reserved34() = 0;
  virtual void KV_CALL Reserved35() = 0;
  virtual void KV_CALL Reserved36() = 0;
  virtual void KV_CALL Reserved37() = 0;
};
inline constexpr Guid kITagId = {
    0x9649F6BE, 0x58BE, 0x4F68, {0x86, 0xF6, 0x79, 0x4C, 0x0F, 0x93, 0xB6, 0xE4}};

// One request and reply unit on the line.
struct ICommand : IUnknown {
  virtual void KV_CALL Reserved3() = 0;
  virtual int32_t KV_CALL GetTagCount() = 0;   // tags this command serves
  virtual void KV_CALL AddTag(ITag* tag) = 0;  // serve this tag as well
  virtual void KV_CALL GetTag(int32_t index,
                              ITag** tag) = 0;  // tag 0: the tag the command was set up for
  virtual void KV_CALL SetRequestCount(int32_t count) = 0;
  virtual int32_t KV_CALL GetRequestCount() = 0;
  virtual void KV_CALL Reserved9() = 0;
  virtual int32_t KV_CALL GetRequestIndex() = 0;  // request whose reply is being handled
  virtual void KV_CALL SetRequest(int32_t index, Bstr frame) = 0;
  virtual void KV_CALL Reserved12() = 0;
  virtual void KV_CALL SetValid(Bool16 valid) = 0;
  virtual void KV_CALL Reserved14() = 0;
  virtual void KV_CALL SetTimeout(int32_t milliseconds) = 0;
  virtual void KV_CALL Reserved16() = 0;
  virtual Bool16 KV_CALL IsWrite() = 0;
  virtual int32_t KV_CALL GetRangeStart() = 0;
  virtual int32_t KV_CALL GetRangeEnd() = 0;
  virtual Bool8 KV_CALL
  SameRequest(ICommand* other) = 0;  // the other command sends the same request
  virtual void KV_CALL SetRetries(int32_t count) = 0;
  virtual void KV_CALL Reserved22() = 0;
  virtual void KV_CALL Reserved23() = 0;
  virtual void KV_CALL Reserved24() = 0;
  virtual void KV_CALL SetStatusCommand(Bool16 status) = 0;  // serves a link-status tag
  virtual void KV_CALL Reserved26() = 0;
  virtual Bool16 KV_CALL HasRange() = 0;  // carries an explicit range
  virtual void KV_CALL Reserved28() = 0;
  virtual void KV_CALL Reserved29() = 0;
  virtual void KV_CALL Reserved30() = 0;
  virtual void KV_CALL Reserved31() = 0;
  virtual void KV_CALL Reserved32() = 0;
  virtual void KV_CALL Reserved33() = 0;
};
inline constexpr Guid kICommandId = {
    0x23569A3D, 0xD562, 0x4778, {0xB6, 0xCE, 0x99, 0xDB, 0xC9, 0x47, 0xF2, 0xB4}};

// The commands the kernel already holds (passed typed, no identifier used).
struct ICommandList : IUnknown {
  virtual void KV_CALL GetCommand(int32_t index, ICommand** command) = 0;
  virtual int32_t KV_CALL GetCommandCount() = 0;
};

}  // namespace kv
