// What the wizard's tags page works with: the channel's tags, the templates offered, the
// addresses made from them, and the plan of the line and inverters the host judges a tag by.
#pragma once

#include <string>
#include <vector>

#include "WizardState.h"
#include "host/WizardSession.h"

namespace kv::wizard {

struct TagTemplateLine {
  std::string name;         // "FRE_OUTPUT"
  std::string description;  // in English
};

// The templates of "NAME description" lines.
std::vector<TagTemplateLine> ReadTemplates(const char* text);
// The address of template `item` for device entry `entry` and sub-address `sub`: COMMLINK has
// neither, DEVICELINK only the entry ("DEVICELINK2:"), every other item both ("STS1:3").
std::string TemplateAddress(const std::string& item, long entry, long sub);
bool TakesEntry(const std::string& item);
bool TakesSubAddress(const std::string& item);
// Why `name` cannot name a tag; empty when it can.
std::string TagNameRefusal(const std::string& name);

// The line, parameters and inverters of `state` as a plan the driver can be given.
WizardPlan PlanOf(const WizardState& state);
// The host's judgement of `address`: true when the driver takes it; otherwise false, with
// the reason in `reason` when the host gives one.
bool JudgeTag(const WizardSession& session, const WizardState& state, const std::string& address,
              std::string& reason);

// The session's tags into `state.tags`, and back.
void LoadTags(const WizardSession& session, WizardState& state);
void SaveTags(const WizardState& state, WizardSession& session);

}  // namespace kv::wizard
