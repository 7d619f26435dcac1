// The wizard a host program runs: at the terminal, from a file of answers or from a plan.
#pragma once

#include "WizardState.h"
#include "host/WizardSession.h"

namespace kv::wizard {

// One wizard per GetWizard; it frees itself with its last reference.
class TerminalWizard final : public IWizard {
 public:
  explicit TerminalWizard(WizardSession& session) : session_(session) {}

  HResult KV_CALL QueryInterface(const Guid& iid, void** object) override;
  int32_t KV_CALL AddRef() override;
  int32_t KV_CALL Release() override;
  int32_t KV_CALL Initialize(int32_t arg, IDocument* document, Bstr library,
                             Bstr settings) override;
  int32_t KV_CALL GetCommSettings(Bstr* settings) override;
  Bool16 KV_CALL Execute() override;
  int32_t KV_CALL GetDeviceCount() override;
  int32_t KV_CALL GetDevice(int32_t index, int32_t* entry, Bstr* type, Bstr* address) override;
  int32_t KV_CALL GetParamCount() override;
  int32_t KV_CALL GetParam(int32_t index, Bstr* key, Bstr* description, Bstr* value) override;
  int32_t KV_CALL GetOptions(Bool16* option1, Bool16* option2, Bool16* option3) override;

 private:
  bool Run();

  int32_t refs_ = 1;
  WizardSession& session_;
  WizardState state_;
};

}  // namespace kv::wizard
