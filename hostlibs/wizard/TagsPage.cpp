// The tags page: templates read, addresses made, tags judged, loaded and saved.
#include "TagsPage.h"

#include <charconv>
#include <cstdio>
#include <memory>

#include "SerialBytes.h"
#include "base/TagText.h"
#include "base/Utf8.h"

namespace kv::wizard {
namespace {

// Moves tags and settings between the wizard's state and the fixed-size records shared with the
// host. LoadTags fills the state, TemplateAddress and TagNameRefusal serve the editing, JudgeTag
// passes an address to the host with a plan that PlanOf builds anew from the current state, and
// SaveTags writes the list back. Text going out passes through Copy, which cuts it to kPlanText -
// 1 bytes plus a terminator, so the field must have kPlanText bytes. Text coming in passes through
// Bounded.
void Copy(const std::string& text, char* field) {
  std::snprintf(field, kPlanText, "%s", text.c_str());
}

// The whole text has to be the number: "12x", " 12", "+12", an empty text and a value too large
// for int32_t all give the fallback.
int32_t Whole(const std::string& text, int32_t fallback) {
  int32_t value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  return error == std::errc() && stop == end ? value : fallback;
}

// Stops at `capacity`, so a field filled to its last byte without a terminator is not read past
// its end.
std::string Bounded(const char* text, size_t capacity = kPlanText) {
  size_t length = 0;
  while (length < capacity && text[length]) ++length;
  return std::string(text, length);
}

}  // namespace

// A null text gives an empty list, and a last line without a line feed still counts.
std::vector<TagTemplateLine> ReadTemplates(const char* text) {
  std::vector<TagTemplateLine> templates;
  if (!text) return templates;
  const std::string all = text;
  size_t start = 0;
  while (start < all.size()) {
    size_t end = all.find('\n', start);
    if (end == std::string::npos) end = all.size();
    const std::string line = all.substr(start, end - start);
    start = end + 1;
    const size_t blank = line.find(' ');
    // Without a blank the whole line is the name and the description stays empty. A line that
    // starts with a blank has no name and is skipped.
    const std::string name = line.substr(0, blank);
    if (name.empty()) continue;
    templates.push_back({name, blank == std::string::npos ? "" : line.substr(blank + 1)});
  }
  return templates;
}

bool TakesEntry(const std::string& item) {
  return item != "COMMLINK";
}

bool TakesSubAddress(const std::string& item) {
  return item != "COMMLINK" && item != "DEVICELINK";
}

std::string TemplateAddress(const std::string& item, long entry, long sub) {
  if (!TakesEntry(item)) return item;
  if (!TakesSubAddress(item)) return item + std::to_string(entry) + ":";
  return item + std::to_string(entry) + ":" + std::to_string(sub);
}

std::string TagNameRefusal(const std::string& name) {
  // The grammar the host program's files and the kernel's project reader hold names to.
  if (const std::string fault = TagNameFault(name); !fault.empty())
    return "'" + name + "': " + fault;
  // Dialog::Tag reads "-NAME" as a request to remove NAME, so a tag with such a name could not be
  // edited there.
  if (name[0] == '-') return "'" + name + "': a tag name does not start with '-'";
  return std::string();
}

WizardPlan PlanOf(const WizardState& state) {
  WizardPlan plan{};
  const SerialLine line = ReadSerialLine(state.settings.data());
  Copy(line.port, plan.line.port);
  plan.line.baud = line.baud;
  plan.line.dataBits = line.dataBits;
  // The '?' of an unknown parity byte is passed on as a zero character.
  plan.line.parity = line.parity == '?' ? '\0' : line.parity;
  plan.line.stopBits = line.stopBits;
  // -1 stands for a parameter that is missing or is not a whole number.
  plan.params = {-1, -1, -1, -1};
  for (const Param& param : state.params) {
    const std::string key = Utf8FromUtf16(param.key);
    const int32_t value = Whole(Utf8FromUtf16(param.value), -1);
    // When a key occurs twice the later one wins; keys other than these four do not reach the
    // plan.
    if (key == "timeout") plan.params.timeout = value;
    if (key == "interval") plan.params.interval = value;
    if (key == "readretry") plan.params.readRetry = value;
    if (key == "writeretry") plan.params.writeRetry = value;
  }
  for (const Device& device : state.devices) {
    // Devices beyond the plan's capacity are left out.
    if (plan.deviceCount >= kPlanDevices) break;
    PlanDevice& planned = plan.devices[plan.deviceCount++];
    planned.entry = device.entry;
    Copy(Utf8FromUtf16(device.type), planned.type);
    Copy(Utf8FromUtf16(device.address), planned.address);
  }
  return plan;
}

bool JudgeTag(const WizardSession& session, const WizardState& state, const std::string& address,
              std::string& reason) {
  reason.clear();
  // Without a judge every address is accepted.
  if (!session.judge) return true;
  const auto plan = std::make_unique<WizardPlan>(PlanOf(state));
  char text[256] = {};
  // A result of 0 accepts the address. The buffer starts zeroed, so a judge that refuses without
  // writing text leaves the reason empty.
  if (session.judge(session.judgeContext, plan.get(), address.c_str(), text, sizeof text) == 0)
    return true;
  reason = Bounded(text, sizeof text);
  return false;
}

void LoadTags(const WizardSession& session, WizardState& state) {
  state.tags.clear();
  // The second limit keeps the loop inside the array when tagCount claims more.
  for (int32_t i = 0; i < session.tagCount && i < kSessionTags; ++i)
    state.tags.push_back({Bounded(session.tags[i].name), Bounded(session.tags[i].address)});
}

void SaveTags(const WizardState& state, WizardSession& session) {
  // The count restarts and grows with each tag written. Slots behind it may keep old text, and
  // tags beyond kSessionTags are not saved.
  session.tagCount = 0;
  for (const auto& [name, address] : state.tags) {
    if (session.tagCount >= kSessionTags) break;
    PlanTag& tag = session.tags[session.tagCount++];
    Copy(name, tag.name);
    Copy(address, tag.address);
  }
}

}  // namespace kv::wizard
