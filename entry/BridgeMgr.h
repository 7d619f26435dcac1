// The process-wide registry of driver bridges, one per calling thread, and the loaded kernel.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/ComPtr.h"
#include "entry/DriverBridge.h"
#include "host/Kernel.h"
#include "platform/Lock.h"

namespace kv {

// "Bridge" followed by the thread identifier in decimal.
std::string BridgeKey(uint32_t threadId);

class TBridgeMgr {
 public:
  TBridgeMgr();
  virtual ~TBridgeMgr();
  TBridgeMgr(const TBridgeMgr&) = delete;
  TBridgeMgr& operator=(const TBridgeMgr&) = delete;

  // The calling thread's bridge, created on its first call; null while the kernel library
  // cannot be loaded (every call makes a new attempt).
  TDriverBridge* GetBridge();
  // The calling thread's bridge if it has one; never creates one and loads nothing.
  TDriverBridge* ExistingBridge();
  // Frees and removes the calling thread's bridge; a thread without one changes nothing.
  void RemoveBridge();
  int BridgeCount();

  bool KernelLoaded();
  void* KernelLibrary();

 private:
  using Item = std::pair<std::string, std::unique_ptr<TDriverBridge>>;

  TDriverBridge* FindBridge(const std::string& key) const;
  void LoadKernel();

  CriticalSection lock_;
  std::vector<Item> bridges_;
  void* kernelLib_ = nullptr;
  ComPtr<IKernel> kernel_;
  bool kernelLoaded_ = false;
  GetKernelFunc getKernelProc_ = nullptr;
};

}  // namespace kv
