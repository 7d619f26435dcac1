// The exports, the process-wide bridge manager and the library's attach and detach.
//
// Lifetime of the manager across threads: the manager is only ever used, created or freed
// under ExportLock, and it is freed only when it holds no bridge. A thread leaves ExportLock
// holding at most its own bridge, which only that thread removes; while it is listed the
// manager cannot be freed, so the bridge and the loaded kernel outlive the call. No call into
// the kernel's driver objects is made under ExportLock.
#include "entry/ProcExport.h"

#include <memory>

#include "base/Boundary.h"
#include "base/Define.h"
#include "entry/BridgeMgr.h"
#include "model/Catalogue.h"
#include "model/ParamBlock.h"
#include "model/oemDefin.h"
#include "platform/Attach.h"
#include "platform/Lock.h"
#include "wizard/Document.h"

namespace kv {
namespace {

CriticalSection* ExportLock = nullptr;
TBridgeMgr* BridgeManager = nullptr;

constexpr uint16_t kNoBridgeScanTime = 50;

// Caller holds ExportLock (re-entered here).
void EnsureBridgeMgr() {
  ScopedLock guard(*ExportLock);
  if (!BridgeManager) BridgeManager = new TBridgeMgr;
}

// Caller holds ExportLock.
void FreeBridgeMgrIfEmpty() {
  if (BridgeManager && BridgeManager->BridgeCount() == 0) {
    delete BridgeManager;
    BridgeManager = nullptr;
  }
}

enum ManagerUse : uint8_t { ManagerExisting, ManagerCreates };
enum BridgeUse : uint8_t { BridgeFind, BridgeCreate };

struct ThreadBridge {
  bool kernelLoaded = false;  // a manager exists and has loaded the kernel
  TDriverBridge* bridge = nullptr;
};

ThreadBridge LookUpBridge(ManagerUse manager, BridgeUse use) {
  ThreadBridge result;
  if (!ExportLock) return result;
  ScopedLock guard(*ExportLock);
  if (manager == ManagerCreates) EnsureBridgeMgr();
  if (!BridgeManager) return result;
  result.bridge =
      use == BridgeCreate ? BridgeManager->GetBridge() : BridgeManager->ExistingBridge();
  result.kernelLoaded = BridgeManager->KernelLoaded();
  return result;
}

// Stops the thread's driver and drops its bridge; frees the manager once it holds none.
uint8_t ReleaseSequence() {
  if (!ExportLock) return 0;
  TDriverBridge* bridge = nullptr;
  {
    ScopedLock guard(*ExportLock);
    if (!BridgeManager) return 0;
    bridge = BridgeManager->ExistingBridge();
    if (!bridge) {
      FreeBridgeMgrIfEmpty();
      return 0;
    }
  }
  const uint8_t result = Guarded<uint8_t>(0, [&] { return bridge->FreeDriver(); });
  bridge->Close();
  ScopedLock guard(*ExportLock);
  if (BridgeManager) {
    BridgeManager->RemoveBridge();
    FreeBridgeMgrIfEmpty();
  }
  return result;
}

Bool8 ToBool8(bool value) {
  return value ? 1 : 0;
}

}  // namespace

void OnProcessAttach() {
  Guarded([] {
    if (!ExportLock) ExportLock = new CriticalSection;
  });
  Guarded([] { DeviceTypeNames(); });
}

// A manager still alive stays as it is, with its bridges and the loaded kernel, and so does the
// lock that guards it: the threads that hold bridges may still call in while the process ends.
void OnProcessDetach() {
  if (!ExportLock) return;
  bool managerAlive = false;
  {
    ScopedLock guard(*ExportLock);
    managerAlive = BridgeManager != nullptr;
  }
  if (managerAlive) return;
  delete ExportLock;
  ExportLock = nullptr;
}

bool BridgeManagerExists() {
  if (!ExportLock) return false;
  ScopedLock guard(*ExportLock);
  return BridgeManager != nullptr;
}

int BridgeCount() {
  if (!ExportLock) return 0;
  ScopedLock guard(*ExportLock);
  return BridgeManager ? BridgeManager->BridgeCount() : 0;
}

}  // namespace kv

using kv::BridgeCreate;
using kv::BridgeFind;
using kv::Guarded;
using kv::LookUpBridge;
using kv::ManagerCreates;
using kv::ManagerExisting;

extern "C" {

kv::Bool8 KV_CALL IniDriver(int32_t arg1, int32_t arg2, void* block, char** text) {
  if (!block) return 0;
  return Guarded<kv::Bool8>(0, [&] {
    kv::TDriverBridge* bridge = LookUpBridge(ManagerCreates, BridgeCreate).bridge;
    return kv::ToBool8(bridge && bridge->IniDriver(arg1, arg2, block, text));
  });
}

kv::Bool8 KV_CALL IniDriverEx(int32_t arg) {
  return Guarded<kv::Bool8>(0, [&] {
    kv::TDriverBridge* bridge = LookUpBridge(ManagerExisting, BridgeFind).bridge;
    return kv::ToBool8(bridge && bridge->IniDriverEx(arg));
  });
}

uint16_t KV_CALL DetectScanTime() {
  return Guarded<uint16_t>(kv::kNoBridgeScanTime, [] {
    const kv::ThreadBridge found = LookUpBridge(ManagerExisting, BridgeFind);
    if (!found.kernelLoaded) return kv::kNoBridgeScanTime;
    return found.bridge ? found.bridge->DetectScanTime() : uint16_t{0};
  });
}

kv::Bool8 KV_CALL OnDataRead(int32_t arg1, int32_t arg2, char** text) {
  return Guarded<kv::Bool8>(0, [&] {
    kv::TDriverBridge* bridge = LookUpBridge(ManagerExisting, BridgeFind).bridge;
    return kv::ToBool8(bridge && bridge->OnDataRead(arg1, arg2, text));
  });
}

kv::Bool8 KV_CALL OnDataWrite(int32_t arg1, int32_t arg2, char** text) {
  return Guarded<kv::Bool8>(0, [&] {
    kv::TDriverBridge* bridge = LookUpBridge(ManagerExisting, BridgeFind).bridge;
    return kv::ToBool8(bridge && bridge->OnDataWrite(arg1, arg2, text));
  });
}

kv::Bool8 KV_CALL FreeDriver() {
  return Guarded<kv::Bool8>(0, [] { return kv::ReleaseSequence(); });
}

kv::Bool8 KV_CALL GetDeviceStatus(char** text) {
  return Guarded<kv::Bool8>(0, [&] {
    kv::TDriverBridge* bridge = LookUpBridge(ManagerCreates, BridgeFind).bridge;
    return kv::ToBool8(bridge && bridge->GetDeviceStatus(text));
  });
}

void KV_CALL ReleaseDriver() {
  Guarded([] { kv::ReleaseSequence(); });
}

void KV_CALL WriteLog(uint8_t kind, char** text) {
  Guarded([&] {
    kv::TDriverBridge* bridge = LookUpBridge(ManagerCreates, BridgeFind).bridge;
    if (bridge) bridge->WriteLog(kind, text);
  });
}

void KV_CALL GetTagAddrList(int32_t /*reserved*/, int32_t* count, void* buffer) {
  Guarded([&] { kv::CopyTagTemplates(count, static_cast<kv::TTagTemplate*>(buffer)); });
}

void KV_CALL FullPDB(void* block) {
  if (!block) return;
  Guarded([&] { kv::FillDefaultBlock(*static_cast<kv::TPDB*>(block)); });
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
