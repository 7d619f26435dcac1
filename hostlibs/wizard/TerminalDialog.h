// The wizard at the terminal: takes the person through the driver's configuration document.
#pragma once

#include "Prompter.h"
#include "WizardState.h"

namespace kv::wizard {

// The port and its settings, the protocol parameters, then each inverter with its entry, type
// and station, with the document's texts and refusals. True when the person confirms; false
// when they decline or the answers end.
bool RunDialog(WizardState& state, Prompter& prompter);

}  // namespace kv::wizard
