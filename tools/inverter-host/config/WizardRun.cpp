// The host's wizard library run on the driver's block: at the terminal, from answers, or nested.
#include "config/WizardRun.h"

#include <cstdio>
#include <cstring>

#include "values/Failure.h"

namespace kvhost {
namespace {

using SessionFunc = kv::wizard::WizardSession*(KV_CALL*)();

constexpr int32_t kEdited = 1;

}  // namespace

WizardRun::WizardRun(const std::string& hostLibs)
    : library_("Plissendo.dll", hostLibs, "wizard library"),
      session_(reinterpret_cast<SessionFunc>(library_.Entry(kv::wizard::kSessionEntry))()) {}

WizardRun::~WizardRun() {
  session_->mode = kv::wizard::kScripted;
}

EditResult WizardRun::Edit(const DriverLibrary& driver, Block& block) {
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
  session_->mode = kv::wizard::kTerminal;
  session_->answersPath = answersPath;
  session_->plan = nullptr;
  return Edit(driver, block);
}

EditResult WizardRun::AtTerminal(const DriverLibrary& driver, Block& block, const char* answersPath,
                                 const TagPage& page) {
  std::vector<Tag>& tags = *page.tags;
  session_->judge = page.judge;
  session_->judgeContext = page.context;
  session_->templates = page.templates.c_str();
  session_->tagCount = 0;
  for (const Tag& tag : tags) {
    if (session_->tagCount >= kv::wizard::kSessionTags)
      throw Failure("the wizard",
                    "more than " + std::to_string(kv::wizard::kSessionTags) + " tags");
    kv::wizard::PlanTag& planned = session_->tags[session_->tagCount++];
    std::snprintf(planned.name, sizeof planned.name, "%s", tag.name.c_str());
    std::snprintf(planned.address, sizeof planned.address, "%s", tag.address.c_str());
  }
  EditResult result = AtTerminal(driver, block, answersPath);
  session_->judge = nullptr;
  session_->templates = nullptr;
  if (!result.confirmed) return result;
  std::vector<Tag> edited;
  for (int32_t i = 0; i < session_->tagCount && i < kv::wizard::kSessionTags; ++i) {
    const kv::wizard::PlanTag& planned = session_->tags[i];
    Tag tag{std::string(planned.name, strnlen(planned.name, sizeof planned.name)),
            std::string(planned.address, strnlen(planned.address, sizeof planned.address)),
            "the wizard"};
    for (const Tag& old : tags)
      if (old.name == tag.name && old.address == tag.address) tag.origin = old.origin;
    edited.push_back(tag);
  }
  tags = edited;
  return result;
}

EditResult WizardRun::Nested(const DriverLibrary& driver, Block& block,
                             const kv::wizard::WizardPlan& plan) {
  const kv::wizard::WizardSession saved = *session_;
  const EditResult result = WithPlan(driver, block, plan);
  session_->mode = saved.mode;
  session_->answersPath = saved.answersPath;
  session_->plan = saved.plan;
  return result;
}

EditResult WizardRun::WithPlan(const DriverLibrary& driver, Block& block,
                               const kv::wizard::WizardPlan& plan) {
  session_->mode = kv::wizard::kPlan;
  session_->answersPath = nullptr;
  session_->plan = &plan;
  return Edit(driver, block);
}

}  // namespace kvhost
