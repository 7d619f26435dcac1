// The driver library loaded by path, reached only through its exports, as a SCADA host does.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/OleTypes.h"
#include "tools/common/TagTemplates.h"

namespace kvhost {

using Block = std::vector<uint8_t>;

// As the driver offers it, but with the description in UTF-8.
using TagTemplate = kvtools::TagTemplate;

// The answer of a run-time export: its result and its out-text (code page 936, as given).
struct DriverAnswer {
  bool ok = false;
  std::string text;
};

class DriverLibrary {
 public:
  explicit DriverLibrary(const std::string& path);  // throws Failure naming the path
  ~DriverLibrary();
  DriverLibrary(const DriverLibrary&) = delete;
  DriverLibrary& operator=(const DriverLibrary&) = delete;

  const std::string& Path() const { return path_; }

  std::vector<TagTemplate> TagTemplates() const;
  int32_t BlockSize() const;
  Block NewBlock() const;                         // FullPDB
  int32_t Edit(int32_t arg, Block& block) const;  // DLLEdDev

  DriverAnswer IniDriver(int32_t arg1, int32_t arg2, Block& block) const;
  DriverAnswer OnDataRead(int32_t arg1, int32_t arg2) const;
  DriverAnswer OnDataWrite(int32_t arg1, int32_t arg2) const;
  DriverAnswer GetDeviceStatus() const;
  uint16_t DetectScanTime() const;
  bool FreeDriver() const;

 private:
  using IniDriverFunc = kv::Bool8(KV_CALL*)(int32_t, int32_t, void*, char**);
  using DataFunc = kv::Bool8(KV_CALL*)(int32_t, int32_t, char**);
  using StatusFunc = kv::Bool8(KV_CALL*)(char**);
  using ScanTimeFunc = uint16_t(KV_CALL*)();
  using FreeDriverFunc = kv::Bool8(KV_CALL*)();
  using FullPDBFunc = void(KV_CALL*)(void*);
  using GetPDBLenFunc = int32_t(KV_CALL*)();
  using DLLEdDevFunc = int32_t(KV_CALL*)(int32_t, void*);

  template <typename Func>
  Func Export(const char* name) const;
  void CheckBlock(const Block& block) const;

  std::string path_;
  void* library_ = nullptr;
  IniDriverFunc iniDriver_;
  DataFunc onDataRead_;
  DataFunc onDataWrite_;
  StatusFunc getDeviceStatus_;
  ScanTimeFunc detectScanTime_;
  FreeDriverFunc freeDriver_;
  kvtools::GetTagAddrListFunc getTagAddrList_;
  FullPDBFunc fullPdb_;
  GetPDBLenFunc getPdbLen_;
  DLLEdDevFunc dllEdDev_;
};

}  // namespace kvhost
