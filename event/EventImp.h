// The generic event sink the kernel calls back through IDrEvent.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "base/ComPtr.h"
#include "base/Define.h"
#include "event/DefaultDevice.h"
#include "event/KeptStrings.h"
#include "host/DrEvent.h"
#include "platform/OleString.h"

namespace kv {

class TDriverBridge;
class TDrEvent;

// IDrEvent as the kernel sees it: each method routes to one virtual operation of the sink and
// answers 0 for true, 1 for false. No reference counting: the sink's owner alone frees it.
class TDrEventInterface final : public IDrEvent {
 public:
  explicit TDrEventInterface(TDrEvent& sink) : sink_(sink) {}

  HResult KV_CALL QueryInterface(const Guid& iid, void** object) override;
  int32_t KV_CALL AddRef() override { return -1; }
  int32_t KV_CALL Release() override { return -1; }
  int32_t KV_CALL SetupCommand(ITag* tag, ICommand* command, ICommandList* list,
                               ITagMgr* manager) override;
  int32_t KV_CALL GetExtraObject(IUnknown** object) override;
  int32_t KV_CALL SetComm(IComm* channel) override;
  int32_t KV_CALL SetLogFile(ILogFile* log) override;
  int32_t KV_CALL CheckTag(ITag* tag, Bool16* valid) override;
  int32_t KV_CALL HostNotify(IUnknown* first, IUnknown* second, int32_t value) override;
  int32_t KV_CALL HostQueryText(IUnknown* first, IUnknown* second, Bstr* text,
                                int32_t value) override;
  int32_t KV_CALL CheckReply(Bstr reply, ICommand* command, Bool16* accepted, Bool16* refused,
                             void* unused) override;
  int32_t KV_CALL DecodeReply(Bstr reply, ICommand* command) override;
  int32_t KV_CALL GetLogFileName(Bstr* name) override;
  int32_t KV_CALL GetOptions(Bool16* option1, Bool16* option2, Bool16* option3) override;
  int32_t KV_CALL GetInterval(int32_t* interval) override;
  int32_t KV_CALL GetIntegerOption(int32_t which, int32_t* value) override;
  int32_t KV_CALL GetBooleanOption(Bool16* value) override;
  int32_t KV_CALL AttachObject(IUnknown* object) override;
  int32_t KV_CALL BuildRequest(ICommand* command, ICommandList* list) override;
  int32_t KV_CALL GetProperty(Bstr name, Variant* value) override;
  int32_t KV_CALL SetProperty(Bstr name, Variant value) override;

 private:
  TDrEvent& sink_;
};

class TDrEvent {
 public:
  explicit TDrEvent(TDriverBridge* owner);
  virtual ~TDrEvent();
  TDrEvent(const TDrEvent&) = delete;
  TDrEvent& operator=(const TDrEvent&) = delete;

  // The sink's IDrEvent for the identifier of IDrEvent; null (and false) for any other.
  bool QueryEventInterface(const Guid& iid, IDrEvent** event);
  IDrEvent* EventInterface() { return &interface_; }

  // Virtual operations, in slot order. All but the last five answer true for success.
  virtual bool CheckTag(ITag* tag, Bool16* valid);
  virtual bool MatchItem(ITag* tag);
  virtual bool ParseAddress(ITag* tag);
  virtual bool BindDevice(ITag* tag);
  virtual bool CheckRange(ITag* tag);
  virtual bool PrepareCommand(ITag* tag, ICommand* command, ICommandList* list, ITagMgr* manager);
  virtual bool PrepareStatusCommand(ITag* tag, ICommand* command, ICommandList* list,
                                    ITagMgr* manager);
  virtual bool GetExtraObject(IUnknown** object);
  virtual bool SetComm(IComm* channel);
  virtual bool SetLogFile(ILogFile* log);
  virtual bool HostNotify(IUnknown* first, IUnknown* second, int32_t value);
  virtual bool HostQueryText(IUnknown* first, IUnknown* second, Bstr* text, int32_t value);
  virtual bool CheckReply(Bstr reply, ICommand* command, Bool16* accepted, Bool16* refused,
                          void* unused);
  virtual bool DecodeReply(Bstr reply, ICommand* command);
  virtual bool GetLogFileName(std::string& name);
  virtual bool GetOptions(Bool16* option1, Bool16* option2, Bool16* option3);
  virtual bool GetInterval(int32_t* interval);
  virtual bool GetIntegerOption(int32_t which, int32_t* value);
  virtual bool AttachObject(IUnknown* object);
  virtual bool BuildRequest(ICommand* command, ICommandList* list);
  virtual bool GetProperty(const WideText& name, Variant* value);
  virtual bool SetProperty(const WideText& name, const Variant& value);
  virtual bool GetBooleanOption(Bool16* value);
  virtual bool CheckStatusTag(ITag* tag, Bool16* valid);
  virtual void BuildReadRequest(ITag* tag, ICommand* command, ICommandList* list);
  virtual int32_t GetBlockStart(ITag* tag, ICommand* command, ICommandList* list);
  virtual int32_t GetBlockEnd(ITag* tag, ICommand* command, ICommandList* list);
  virtual int32_t GetBlockSize(ITag* tag, ICommand* command, ICommandList* list);
  virtual void ReleaseHostObjects();

  // Entry number of the used device with the lowest station address; -1 when there is none.
  int32_t FindDefaultDevice();
  // "[type name：address]  " for every used device entry, in code page 936.
  std::string BuildModuleInfo() const;

  // The tag's address and item name as 8-bit texts. While CheckTag runs, each is read from the
  // host once for the tag it checks (the item name again after the check sets it); otherwise on
  // every call.
  const std::string& TagAddress(ITag* tag);
  const std::string& TagItemName(ITag* tag);
  // The check gave the tag an item name: the next TagItemName reads it from the host.
  void ItemNameSet(ITag* tag);
  // The interface string of an ASCII text the sink hands over often (a frame, an item name):
  // the sink's, valid until the sink hands over another text, never freed by the receiver.
  Bstr KeptString(std::string_view ascii) { return keptStrings_.For(ascii); }

  TDriverBridge* Owner() const { return owner_; }
  int32_t MinScanTime() const { return minScanTime_; }
  TPDB& PDB() { return pdb_; }
  const TPDB& PDB() const { return pdb_; }
  ILogFile* Log() const { return log_.Get(); }

 private:
  // The texts of the tag CheckTag checks, each read once.
  struct CheckedTexts {
    ITag* tag = nullptr;
    bool haveAddress = false;
    bool haveItemName = false;
    std::string address;
    std::string itemName;
  };
  class CheckScope;

  TDrEventInterface interface_{*this};
  CheckedTexts checked_;
  TDriverBridge* owner_;
  // Set by the kernel through the property interface, read by the host thread for its scan time.
  std::atomic<int32_t> minScanTime_{0};
  TPDB pdb_{};
  TDefaultDevice defaultDevice_;
  TKeptStrings keptStrings_;
  ComPtr<ILogFile> log_;
};

}  // namespace kv
