// The wizard run from a host program's plan instead of a person's answers.
#pragma once

#include "WizardState.h"
#include "host/WizardSession.h"

namespace kv::wizard {

// Puts the plan's line, parameters and inverters into `state`, each inverter judged by the
// document. False, with the refusal in `session`, when a value is not accepted.
bool ApplyPlan(WizardState& state, const WizardPlan& plan, WizardSession& session);

}  // namespace kv::wizard
