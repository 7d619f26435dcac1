// The kernel's command object: the tags it serves and the request frames the driver gives it,
// and the list of read commands a channel polls.
#pragma once

#include <string>
#include <vector>

#include "host/TagObjects.h"
#include "hostlibs/kernel/HostTag.h"
#include "hostlibs/kernel/RefCounted.h"

namespace kv::kernel {

// Answers QueryInterface with the HostCommand itself, so that commands can compare frames.
inline constexpr Guid kHostCommandId = {
    0x6C0A1E52, 0x3B7D, 0x4E21, {0x9A, 0x44, 0x2F, 0x61, 0xD8, 0x0B, 0x7C, 0x13}};

class HostCommand final : public RefCounted<ICommand, &kICommandId> {
 public:
  HostCommand(HostTag* tag, bool write);

  HResult KV_CALL QueryInterface(const Guid& iid, void** object) override;
  void KV_CALL Reserved3() override {}
  int32_t KV_CALL GetTagCount() override;
  void KV_CALL AddTag(ITag* tag) override;
  void KV_CALL GetTag(int32_t index, ITag** tag) override;
  void KV_CALL SetRequestCount(int32_t count) override;
  int32_t KV_CALL GetRequestCount() override;
  void KV_CALL Reserved9() override {}
  int32_t KV_CALL GetRequestIndex() override { return requestIndex_; }
  void KV_CALL SetRequest(int32_t index, Bstr frame) override;
  void KV_CALL Reserved12() override {}
  void KV_CALL SetValid(Bool16 valid) override { valid_ = valid != 0; }
  void KV_CALL Reserved14() override {}
  void KV_CALL SetTimeout(int32_t milliseconds) override { timeout_ = milliseconds; }
  void KV_CALL Reserved16() override {}
  Bool16 KV_CALL IsWrite() override { return write_ ? kTrue16 : kFalse16; }
  int32_t KV_CALL GetRangeStart() override { return 0; }
  int32_t KV_CALL GetRangeEnd() override { return 0; }
  Bool8 KV_CALL SameRequest(ICommand* other) override;
  void KV_CALL SetRetries(int32_t count) override { retries_ = count; }
  void KV_CALL Reserved22() override {}
  void KV_CALL Reserved23() override {}
  void KV_CALL Reserved24() override {}
  void KV_CALL SetStatusCommand(Bool16 status) override { status_ = status != 0; }
  void KV_CALL Reserved26() override {}
  Bool16 KV_CALL HasRange() override { return kFalse16; }
  void KV_CALL Reserved28() override {}
  void KV_CALL Reserved29() override {}
  void KV_CALL Reserved30() override {}
  void KV_CALL Reserved31() override {}
  void KV_CALL Reserved32() override {}
  void KV_CALL Reserved33() override {}

  // The kernel's side.
  bool Write() const { return write_; }
  bool Valid() const { return valid_; }
  bool Status() const { return status_; }
  int32_t Timeout() const { return timeout_; }
  int32_t Retries() const { return retries_; }
  // Request frames as bytes, one per request; a request never set is empty.
  std::vector<std::string> Frames() const;
  void SetRequestIndex(int32_t index) { requestIndex_ = index; }
  const std::vector<ComPtr<HostTag>>& Tags() const { return tags_; }
  HostTag& FirstTag() const { return *tags_.front().Get(); }

 private:
  std::vector<ComPtr<HostTag>> tags_;
  std::vector<WideText> requests_;
  int32_t requestCount_ = 0;
  int32_t requestIndex_ = 0;
  int32_t timeout_ = 0;
  int32_t retries_ = 0;
  bool write_;
  bool valid_ = false;
  bool status_ = false;
};

// The read commands of a channel, in the order they were set up.
class CommandList final : public RefCounted<ICommandList, &kIUnknownId> {
 public:
  void KV_CALL GetCommand(int32_t index, ICommand** command) override;
  int32_t KV_CALL GetCommandCount() override;

  void Add(const ComPtr<HostCommand>& command) { commands_.push_back(command); }
  const std::vector<ComPtr<HostCommand>>& Commands() const { return commands_; }

 private:
  std::vector<ComPtr<HostCommand>> commands_;
};

}  // namespace kv::kernel
