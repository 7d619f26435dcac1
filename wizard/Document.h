// The configuration document of one DLLEdDev call: a private copy of the caller's parameter
// block, which the host's wizard reads through IDocument and which is written back when the
// user confirms.
#pragma once

#include <cstdint>

#include "base/Define.h"
#include "host/Wizard.h"

namespace kv {

inline constexpr int32_t kEditConfirmed = 1;
inline constexpr int32_t kEditDeclined = 2;  // also: no wizard

class TDocument final : public IDocument {
 public:
  // Loads the wizard library; a missing library or entry leaves the fields null.
  TDocument();
  ~TDocument();
  TDocument(const TDocument&) = delete;
  TDocument& operator=(const TDocument&) = delete;

  // Runs the wizard over a copy of `block`; writes the copy back only when the user confirms.
  // Throws kv::Error, before anything is written, for a time or retry value that is no decimal
  // integer.
  int32_t Edit(int32_t arg, TPDB& block);
  // The document's copy of `block`, with the built-in extra parameter keys and descriptions.
  void LoadBlock(const TPDB& block);

  // Reference counting does nothing: DLLEdDev alone decides the document's lifetime.
  HResult KV_CALL QueryInterface(const Guid& iid, void** object) override;
  int32_t KV_CALL AddRef() override;
  int32_t KV_CALL Release() override;

  int32_t KV_CALL CheckAddress(Bstr type, Bstr address, Bool16* ok, Bstr* message) override;
  int32_t KV_CALL GetDeviceCount() override;
  int32_t KV_CALL GetDevice(int32_t index, int32_t* entry, Bstr* type, Bstr* address) override;
  int32_t KV_CALL GetTypeCount() override;
  int32_t KV_CALL GetTypeName(int32_t index, Bstr* name) override;
  int32_t KV_CALL GetOptions(Bool16* option1, Bool16* option2, Bool16* option3) override;
  int32_t KV_CALL GetWelcomeText(Bstr* text) override;
  int32_t KV_CALL GetExtraTexts(Bstr* first, void** second, Bstr* third) override;
  int32_t KV_CALL GetDescription(Bstr* text) override;
  int32_t KV_CALL GetParamCount() override;
  int32_t KV_CALL GetParam(int32_t index, Bstr* key, Bstr* description, Bstr* value) override;

 private:
  int32_t DoCheckAddress(Bstr type, Bstr address, Bool16* ok, Bstr* message) const;
  int32_t DoGetDeviceCount() const;
  int32_t DoGetDevice(int32_t index, int32_t* entry, Bstr* type, Bstr* address) const;
  int32_t DoGetTypeName(int32_t index, Bstr* name) const;
  int32_t DoGetOptions(Bool16* option1, Bool16* option2, Bool16* option3) const;
  int32_t DoGetDescription(Bstr* text) const;
  int32_t DoGetParamCount() const;
  int32_t DoGetParam(int32_t index, Bstr* key, Bstr* description, Bstr* value) const;

  void* wizardLib_ = nullptr;
  GetWizardFunc getWizardProc_ = nullptr;
  TPDB pdb_;
};

}  // namespace kv
