// The judge of the wizard's tags page: the line and inverters the wizard holds given to the
// driver on a copy of the channel's block, and the address tried on a trial start of it.
#pragma once

#include <string>

#include "config/Channel.h"
#include "config/WizardRun.h"
#include "libraries/DriverLibrary.h"
#include "libraries/Kernel.h"

namespace kvhost {

class WizardTagJudge {
 public:
  WizardTagJudge(const DriverLibrary& driver, const Kernel& kernel, WizardRun& wizard,
                 const Channel& channel)
      : driver_(driver), kernel_(kernel), wizard_(wizard), channel_(channel) {}

  // As kv::wizard::TagJudge, `context` being a WizardTagJudge.
  static int32_t KV_CALL Judge(void* context, const kv::wizard::WizardPlan* plan,
                               const char* address, char* reason, int32_t capacity);

 private:
  // False with the reason when the driver does not take `address`.
  bool Takes(const kv::wizard::WizardPlan& plan, const std::string& address,
             std::string& reason) const;

  const DriverLibrary& driver_;
  const Kernel& kernel_;
  WizardRun& wizard_;
  const Channel channel_;  // as it was before the wizard
};

// The templates as the tags page offers them: "NAME description" lines, in English.
std::string TemplateLines(const DriverLibrary& driver);

}  // namespace kvhost
