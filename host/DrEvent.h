// The event interface the driver implements for the kernel.
#pragma once

#include <cstdint>

#include "host/Channel.h"
#include "host/TagObjects.h"

namespace kv {

// The driver's event sink as the kernel sees it; methods answer 0 for true, 1 for false.
struct IDrEvent : IUnknown {
  // The order of declarations is the binary contract: IUnknown takes slots 0 to 2, this method
  // slot 3, and SetProperty ends at slot 20. Inserting, removing or reordering a method would make
  // the kernel call the wrong one.
  virtual int32_t KV_CALL SetupCommand(ITag* tag, ICommand* command, ICommandList* list,
                                       ITagMgr* manager) = 0;
  virtual int32_t KV_CALL GetExtraObject(IUnknown** object) = 0;
  virtual int32_t KV_CALL SetComm(IComm* channel) = 0;
  virtual int32_t KV_CALL SetLogFile(ILogFile* log) = 0;
  // The answer and the flag are separate: a status tag with an unusable address is answered as
  // true while valid is false.
  virtual int32_t KV_CALL CheckTag(ITag* tag, Bool16* valid) = 0;
  virtual int32_t KV_CALL HostNotify(IUnknown* first, IUnknown* second, int32_t value) = 0;
  virtual int32_t KV_CALL HostQueryText(IUnknown* first, IUnknown* second, Bstr* text,
                                        int32_t value) = 0;
  // A reply can be neither accepted nor refused; an empty one leaves both flags as the caller set
  // them.
  virtual int32_t KV_CALL CheckReply(Bstr reply, ICommand* command, Bool16* accepted,
                                     Bool16* refused, void* unused) = 0;
  virtual int32_t KV_CALL DecodeReply(Bstr reply, ICommand* command) = 0;
  virtual int32_t KV_CALL GetLogFileName(Bstr* name) = 0;
  virtual int32_t KV_CALL GetOptions(Bool16* option1, Bool16* option2, Bool16* option3) = 0;
  virtual int32_t KV_CALL GetInterval(int32_t* interval) = 0;
  virtual int32_t KV_CALL GetIntegerOption(int32_t which, int32_t* value) = 0;
  virtual int32_t KV_CALL GetBooleanOption(Bool16* value) = 0;
  virtual int32_t KV_CALL AttachObject(IUnknown* object) = 0;
  virtual int32_t KV_CALL BuildRequest(ICommand* command, ICommandList* list) = 0;
  virtual int32_t KV_CALL GetProperty(Bstr name, Variant* value) = 0;
  // Passing a pointer instead would change the argument layout the kernel calls with.
  virtual int32_t KV_CALL SetProperty(Bstr name, Variant value) = 0;  // the variant by value
};
inline constexpr Guid kIDrEventId = {
    0x1FC45855, 0xD795, 0x4C9A, {0xAA, 0x9F, 0xC4, 0xE0, 0x33, 0x0F, 0x7C, 0xE2}};

}  // namespace kv
