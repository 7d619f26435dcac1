// The inverter's event sink: the computer-link protocol on top of the generic sink.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "event/EventImp.h"
#include "event/ReadIndex.h"

namespace kv {

class TMyEvent : public TDrEvent {
 public:
  using TDrEvent::TDrEvent;

  // Time-out and retries, the tag manager if none is kept yet, then the command's one request;
  // a new read is merged into the listed commands that send the same request. False, with no
  // request given, for a tag the frames cannot carry.
  bool PrepareCommand(ITag* tag, ICommand* command, ICommandList* list, ITagMgr* manager) override;
  bool SetComm(IComm* channel) override;
  bool HostQueryText(IUnknown* first, IUnknown* second, Bstr* text, int32_t value) override;
  bool CheckReply(Bstr reply, ICommand* command, Bool16* accepted, Bool16* refused,
                  void* unused) override;
  bool DecodeReply(Bstr reply, ICommand* command) override;
  // The read frame as the command's only request; never merged, so that a rebuilt command does
  // not find itself in the list. Throws kv::Error for a tag it cannot build.
  void BuildReadRequest(ITag* tag, ICommand* command, ICommandList* list) override;
  void ReleaseHostObjects() override;

  // The write frame with the rounded write value; throws kv::Error for a tag it cannot build
  // or a value outside its data field. PrepareCommand refuses those without a throw.
  void BuildWriteRequest(ITag* tag, ICommand* command, ICommandList* list);
  // Every other listed command that sends the same request serves the tag as well.
  void MergeEqualReads(ITag* tag, ICommand* command, ICommandList* list);

  IComm* Channel() const { return channel_.Get(); }
  ITagMgr* TagManager() const { return tagManager_.Get(); }

 private:
  // `frame` as the command's only request, valid.
  void SetOnlyRequest(ICommand* command, std::string_view frame);

  ComPtr<IComm> channel_;
  ComPtr<ITagMgr> tagManager_;
  // The requests this sink built, so that a new read need not be compared with every listed
  // command.
  TReadIndex reads_;
  std::vector<ComPtr<ICommand>> equalReads_;
};

}  // namespace kv
