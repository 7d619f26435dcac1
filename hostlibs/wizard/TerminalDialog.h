// The wizard at the terminal: takes the person through the driver's configuration document.
#pragma once

#include <cstdint>

#include "Prompter.h"
#include "WizardState.h"
#include "host/WizardSession.h"

namespace kv::wizard {

enum DialogEnd : int8_t {
  DialogSave,      // the person confirmed
  DialogDecline,   // they answered no to saving
  DialogQuit,      // they typed quit
  DialogNoAnswers  // the answers ended first
};

// The port and its settings, the protocol parameters, then each inverter with its entry, type
// and station; with a judge in `session`, the channel's tags too ("tags" at the last question).
// Every answer is checked as it is given; "?" explains a question, "back" returns to the one
// before and "quit" ends without saving.
DialogEnd RunDialog(WizardState& state, Prompter& prompter, const WizardSession& session);

}  // namespace kv::wizard
