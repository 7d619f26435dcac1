// The channel and tag manager objects the kernel hands the driver; the driver keeps them.
#pragma once

#include "host/Channel.h"
#include "hostlibs/kernel/RefCounted.h"

namespace kv::kernel {

class HostChannel final : public RefCounted<IComm, &kICommId> {
 public:
  void KV_CALL Reserved3() override {}
  void KV_CALL Reserved4() override {}
  void KV_CALL Reserved5() override {}
  void KV_CALL Reserved6() override {}
  void KV_CALL Reserved7() override {}
  void KV_CALL SetChannelFlag(Bool16 flag) override { flag_ = flag != 0; }
  void KV_CALL Reserved9() override {}

  bool Flag() const { return flag_; }

 private:
  bool flag_ = false;
};

class HostTagManager final : public RefCounted<ITagMgr, &kITagMgrId> {
 public:
  void KV_CALL Reserved3() override {}
  void KV_CALL Reserved4() override {}
  void KV_CALL Reserved5() override {}
};

}  // namespace kv::kernel
