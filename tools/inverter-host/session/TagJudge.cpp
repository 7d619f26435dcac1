// The wizard's tags page judged by the driver, and the driver's tag templates as lines.
#include "session/TagJudge.h"

#include <cstdio>
#include <exception>

#include "session/TagCheck.h"
#include "values/English.h"

namespace kvhost {

// Judges an address typed on the wizard's tags page by a trial start of the driver. Judge is the
// callback: it turns its context back into the object and calls Takes, which has the wizard apply
// the plan to a copy of the channel's block and then TagCheck start the driver on it. A refused
// plan ends the judgement before that start.
bool WizardTagJudge::Takes(const kv::wizard::WizardPlan& plan, const std::string& address,
                           std::string& reason) const {
  Channel trial;
  trial.name = channel_.name;
  trial.block = channel_.block;
  const EditResult edit = wizard_.Nested(driver_, trial.block, plan);
  if (!edit.confirmed) {
    reason = "the line or inverters are not taken" +
             (edit.refusal.empty() ? std::string() : ": " + edit.refusal);
    return false;
  }
  // Refused returns at once for a channel without tags; with exactly one, front() below is its
  // refusal.
  trial.tags.push_back({"tag", address, "the wizard"});
  const std::vector<TagRefusal> refused = TagCheck(driver_, kernel_).Refused(trial);
  if (refused.empty()) return true;
  reason = refused.front().reason;
  return false;
}

int32_t KV_CALL WizardTagJudge::Judge(void* context, const kv::wizard::WizardPlan* plan,
                                      const char* address, char* reason, int32_t capacity) {
  std::string why;
  bool taken = false;
  // No exception may leave through the callback: it becomes the reason, and taken stays false. A
  // null argument gives 1 with an empty reason.
  try {
    taken = context && plan && address &&
            static_cast<const WizardTagJudge*>(context)->Takes(*plan, address, why);
  } catch (const std::exception& e) {
    why = std::string("not judged: ") + e.what();
  }
  if (reason && capacity > 0)
    std::snprintf(reason, static_cast<size_t>(capacity), "%s", why.c_str());
  return taken ? 0 : 1;
}

std::string TemplateLines(const DriverLibrary& driver) {
  std::string text;
  for (const TagTemplate& t : driver.TagTemplates())
    text += t.name + " " + TemplateDescription(t.name, t.description) + "\n";
  return text;
}

}  // namespace kvhost
