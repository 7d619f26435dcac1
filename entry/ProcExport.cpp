#include "entry/ProcExport.h"

#include <memory>

#include "model/Boundary.h"
#include "model/Catalogue.h"
#include "model/Define.h"
#include "model/ParamBlock.h"
#include "platform/Attach.h"
#include "wizard/Document.h"

namespace kv {

void OnProcessAttach() {
  Guarded([] { DeviceTypeNames(); });
}

void OnProcessDetach() {}

}  // namespace kv

extern "C" {

void KV_CALL GetTagAddrList(int32_t /*reserved*/, int32_t* count, void* buffer) {
  kv::Guarded([&] { kv::CopyTagTemplates(count, static_cast<kv::TTagTemplate*>(buffer)); });
}

void KV_CALL FullPDB(void* block) {
  if (!block) return;
  kv::Guarded([&] { kv::FillDefaultBlock(*static_cast<kv::TPDB*>(block)); });
}

int32_t KV_CALL GetPDBLen() {
  return kv::kPdbSize;
}

kv::Bool8 KV_CALL TagEdAddr(int32_t, int32_t, int32_t, int32_t) {
  return 1;
}

kv::Bool8 KV_CALL DLLTestDev(int32_t, int32_t) {
  return 1;
}

int32_t KV_CALL DLLEdDev(int32_t arg, void* block) {
  if (!block) return kv::kEditDeclined;
  return kv::Guarded(int32_t{0}, [&] {
    const auto document = std::make_unique<kv::TDocument>();
    return document->Edit(arg, *static_cast<kv::TPDB*>(block));
  });
}

}  // extern "C"
