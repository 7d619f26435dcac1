#include "WizardRun.h"

#include "Failure.h"

namespace kvhost {
namespace {

using SessionFunc = kv::wizard::WizardSession*(KV_CALL*)();

// The driver's answer for a confirmed edit; any other value counts as not confirmed.
constexpr int32_t kEdited = 1;

}  // namespace

// library_ must stay declared before session_ in the class: members are initialised in that order,
// and the session comes from a function looked up in the loaded library. The session is borrowed
// and is not freed here.
WizardRun::WizardRun(const std::string& hostLibs)
    : library_("Plissendo.dll", hostLibs, "wizard library"),
      session_(reinterpret_cast<SessionFunc>(library_.Entry(kv::wizard::kSessionEntry))()) {}

WizardRun::~WizardRun() {
  // Runs before library_ is destroyed, while the session can still be reached.
  session_->mode = kv::wizard::kScripted;
}

EditResult WizardRun::Edit(const DriverLibrary& driver, Block& block) {
  // Cleared first, so that a refusal from an earlier run is not reported as this one's.
  session_->refusedDevice = -1;
  session_->refusal[0] = '\0';
  EditResult result;
  result.confirmed = driver.Edit(0, block) == kEdited;
  result.refusedDevice = session_->refusedDevice;
  result.refusal = session_->refusal;
  return result;
}

EditResult WizardRun::AtTerminal(const DriverLibrary& driver, Block& block,
                                 const char* answersPath) {
  // The session carries these settings to the wizard, so they must be in place before Edit calls
  // the driver. answersPath is stored as a pointer and has to stay valid until Edit returns.
  session_->mode = kv::wizard::kTerminal;
  session_->answersPath = answersPath;
  session_->plan = nullptr;
  return Edit(driver, block);
}

EditResult WizardRun::WithPlan(const DriverLibrary& driver, Block& block,
                               const kv::wizard::WizardPlan& plan) {
  session_->mode = kv::wizard::kPlan;
  session_->answersPath = nullptr;
  // Only the address is stored, so the plan must live until Edit returns.
  session_->plan = &plan;
  return Edit(driver, block);
}

}  // namespace kvhost
