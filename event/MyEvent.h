// The inverter's event sink: the computer-link protocol on top of the generic sink.
#pragma once

#include <string>

#include "event/EventImp.h"

namespace kv {

class TMyEvent : public TDrEvent {
 public:
  using TDrEvent::TDrEvent;

  bool PrepareCommand(ITag* tag, ICommand* command, ICommandList* list, ITagMgr* manager) override;
  bool SetComm(IComm* channel) override;
  bool HostQueryText(IUnknown* first, IUnknown* second, Bstr* text, int32_t value) override;
  bool CheckReply(Bstr reply, ICommand* command, Bool16* accepted, Bool16* refused,
                  void* unused) override;
  bool DecodeReply(Bstr reply, ICommand* command) override;
  void BuildReadRequest(ITag* tag, ICommand* command, ICommandList* list) override;
  void ReleaseHostObjects() override;

  void BuildWriteRequest(ITag* tag, ICommand* command, ICommandList* list);
  void MergeEqualReads(ITag* tag, ICommand* command, ICommandList* list);

  IComm* Channel() const { return channel_.Get(); }
  ITagMgr* TagManager() const { return tagManager_.Get(); }

 private:
  ComPtr<IComm> channel_;
  ComPtr<ITagMgr> tagManager_;
};

}  // namespace kv
