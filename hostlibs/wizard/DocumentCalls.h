// The scripted calls the stand-in wizard makes on the driver's document.
#pragma once

#include "WizardScript.h"
#include "host/Wizard.h"

namespace kv::standin {

void RunDocumentCalls(IDocument* document, const DocumentCall* calls, int32_t count, int32_t phase,
                      WizardRecord& record);

}  // namespace kv::standin
