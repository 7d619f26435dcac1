// The terminal dialog: the questions on the line, parameters, devices and tags, in order.
#include "TerminalDialog.h"

#include <algorithm>
#include <charconv>
#include <functional>
#include <stdexcept>

#include "EnglishTexts.h"
#include "LineAnswers.h"
#include "SerialBytes.h"
#include "TagsPage.h"
#include "base/Utf8.h"
#include "host/TypeNames.h"

namespace kv::wizard {
namespace {

// Thrown when the answers end or the person quits.
struct Ended {
  // What Dialog::Run returns when it catches this.
  DialogEnd end;
};

// The text must be a number to its last character and lie from min to max. With 0 to 255, "007"
// gives 7, while "256", "7 ", "+7" and an empty text give nothing.
std::optional<long> Number(const std::string& text, long min, long max) {
  long value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  if (error != std::errc() || stop != end || value < min || value > max) return std::nullopt;
  return value;
}

std::string Utf8(const WideText& text) {
  return Utf8FromUtf16(text);
}

// Changes ASCII letters only, so the bytes of other UTF-8 characters pass unchanged whatever the
// locale.
std::string Lower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

// The document's text without its CR characters and empty lines.
std::string Lines(const std::string& text) {
  std::string result;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    line.erase(std::remove(line.begin(), line.end(), '\r'), line.end());
    // Judged after the CRs are gone: "a\r\n\r\nb" becomes "a\nb". A line of spaces is not empty
    // and stays.
    if (!line.empty()) result += (result.empty() ? "" : "\n") + line;
    start = end + 1;
  }
  return result;
}

// These keys are held to a number range; any other parameter is taken as free text. They are the
// same four keys that PlanOf puts into the plan.
bool IsCountParam(const std::string& key) {
  return key == "timeout" || key == "interval" || key == "readretry" || key == "writeretry";
}

// One question: what it asks, what it takes (for "?"), and the check of an answer, which
// answers why it cannot take it, or nothing when it took it.
struct Question {
  std::string text;
  // Shown in brackets and returned for Enter, so it passes through `take` like a typed answer and
  // can be refused like one.
  std::string current;
  std::string help;
  // It also stores the value it accepts, usually into a variable captured by reference; on a
  // refusal the text returned is shown and the question comes again.
  std::function<std::optional<std::string>(const std::string&)> take;
};

// Runs the dialog as a list of steps, each of which returns true to go on and false for "back";
// leaving altogether is done by throwing Ended. Steps change the state as they are answered, so
// with a result other than DialogSave it may already hold some of the new answers. The state,
// prompter and session are held by reference and must outlive the dialog.
class Dialog {
 public:
  // Templates are read only when the session has a judge. With none, Confirm offers no tags page.
  Dialog(WizardState& state, Prompter& prompter, const WizardSession& session)
      : state_(state),
        prompter_(prompter),
        session_(session),
        templates_(ReadTemplates(session.judge ? session.templates : nullptr)) {}

  DialogEnd Run();

 private:
  // Asks until `question` takes the answer: true; false for "back".
  bool Ask(const Question& question);
  // The answer to a yes/no question; nothing for "back".
  std::optional<bool> YesNo(const std::string& text, bool current, const std::string& help);

  void Welcome();
  std::vector<std::function<bool()>> Steps();
  void AddLineSteps(std::vector<std::function<bool()>>& steps);
  void AddParamSteps(std::vector<std::function<bool()>>& steps);
  bool Inverters();
  // One inverter: false when the list is done (true in `back` for "back").
  bool Inverter(bool& back);
  bool AskType(long& typeIndex);
  bool AskStation(const WideText& type, std::string& station);
  void ShowDevices();
  bool Confirm();
  void ShowTags();
  void Tags();
  // One tag: false when the page is done.
  bool Tag();
  bool AskTemplate(size_t& index);
  bool AskTagAddress(const TagTemplateLine& line, std::string& address);

  WizardState& state_;
  Prompter& prompter_;
  const WizardSession& session_;
  std::vector<TagTemplateLine> templates_;
  // The working copy the line questions edit; it reaches the settings bytes only when the stop
  // bits are answered.
  SerialLine line_;
  // The choices number these from 1, so choice n is element n - 1, and 0 is free to mean removal.
  std::vector<WideText> types_;
};

// The command words are tested before `take` sees the answer, so no question can accept "back",
// "quit", "help" or "?" as a value, in any letter case.
bool Dialog::Ask(const Question& question) {
  while (true) {
    const std::optional<std::string> answer = prompter_.Ask(question.text, question.current);
    // Thrown and not returned, because the question may be nested several calls deep, and "back"
    // already uses the false result.
    if (!answer) throw Ended{DialogNoAnswers};
    const std::string word = Lower(*answer);
    if (word == "quit") throw Ended{DialogQuit};
    if (word == "back") return false;
    if (word == "?" || word == "help") {
      prompter_.Say("    " + question.help +
                    "\n    (Enter keeps the value in [brackets]; back, quit)");
      continue;
    }
    // Gets the answer as typed; the lower-case copy serves only to find the command words.
    const std::optional<std::string> refusal = question.take(*answer);
    if (!refusal) return true;
    prompter_.Say("    " + *refusal);
  }
}

// `yes` is left alone on a refusal.
std::optional<std::string> YesOrNo(const std::string& answer, bool& yes) {
  const std::string word = Lower(answer);
  if (word == "yes" || word == "y") {
    yes = true;
  } else if (word == "no" || word == "n") {
    yes = false;
  } else {
    return "'" + answer + "': answer yes or no (or back, quit)";
  }
  return std::nullopt;
}

// Enter returns the word "yes" or "no" for the current value, which YesOrNo then reads like a
// typed answer.
std::optional<bool> Dialog::YesNo(const std::string& text, bool current, const std::string& help) {
  bool yes = current;
  if (!Ask({text + " (yes/no)", current ? "yes" : "no", help,
            [&](const std::string& answer) { return YesOrNo(answer, yes); }}))
    return std::nullopt;
  return yes;
}

void Dialog::Welcome() {
  prompter_.Say(WelcomeText());
  // Starts null so that the cell has a defined value if the document does not fill it.
  Bstr description = nullptr;
  state_.document->GetDescription(&description);
  const std::string text = Lines(TakeText(description));
  if (!text.empty()) prompter_.Say(EnglishDescription(text));
}

// Each step reads line_ when it runs, not when it is built, so a question reached again through
// "back" shows the answer given before.
void Dialog::AddLineSteps(std::vector<std::function<bool()>>& steps) {
  steps.push_back([this] {
    prompter_.Say("\nSerial line");
    return Ask({"  Port", line_.port, PortHelp(),
                [this](const std::string& answer) { return TakePort(answer, line_); }});
  });
  steps.push_back([this] {
    return Ask({"  Baud rate (" + BaudChoices() + ")", std::to_string(line_.baud), BaudHelp(),
                [this](const std::string& answer) { return TakeBaud(answer, line_); }});
  });
  steps.push_back([this] {
    return Ask({"  Data bits (7 or 8)", std::to_string(line_.dataBits), DataBitsHelp(),
                [this](const std::string& answer) { return TakeDataBits(answer, line_); }});
  });
  steps.push_back([this] {
    return Ask({"  Parity (none, even, odd)", ParityName(line_.parity), ParityHelp(),
                [this](const std::string& answer) { return TakeParity(answer, line_); }});
  });
  steps.push_back([this] {
    if (!Ask({"  Stop bits (1 or 2)", std::to_string(line_.stopBits), StopBitsHelp(),
              [this](const std::string& answer) { return TakeStopBits(answer, line_); }}))
      return false;
    // Written once all five answers are in, so the settings do not get a half-answered line.
    // Someone who goes back to change the port passes this step again on the way forward, which
    // writes the change.
    WriteSerialLine(line_, state_.settings.data());
    prompter_.Say("  line: " + line_.port + " " + DescribeLine(line_));
    return true;
  });
}

void Dialog::AddParamSteps(std::vector<std::function<bool()>>& steps) {
  // The steps keep a reference to `param`, so state_.params must not grow, shrink or be replaced
  // while they exist. The loop's own locals end with each round and are captured by value.
  for (Param& param : state_.params) {
    // A parameter without a key gets no question and keeps its value.
    if (param.key.empty()) continue;
    const std::string key = Utf8(param.key);
    const bool counted = IsCountParam(key);
    const bool first = &param == &state_.params.front();
    steps.push_back([this, &param, key, counted, first] {
      if (first) prompter_.Say("\nProtocol parameters");
      // A key containing "retry" goes up to 255 and other counts up to 65535. For a parameter that
      // is no count the limit is not used.
      const long max = key.find("retry") != std::string::npos ? 255 : 65535;
      const std::string label = "  " + ParamLabel(key, Utf8(param.description));
      return Ask({counted ? label + " (0 to " + std::to_string(max) + ")" : label,
                  Utf8(param.value), ParamHelp(key),
                  [&param, counted, max](const std::string& answer) -> std::optional<std::string> {
                    if (counted && !Number(answer, 0, max))
                      return "'" + answer + "' is not a whole number from 0 to " +
                             std::to_string(max);
                    // Stored as typed, not as the number that was checked: "010" stays "010".
                    param.value = Utf16FromUtf8<OleChar>(answer);
                    return std::nullopt;
                  }});
    });
  }
}

std::string DescribeDevice(const Device& device) {
  return "entry " + std::to_string(device.entry) + ": " + EnglishTypeName(Utf8(device.type)) +
         ", station " + Utf8(device.address);
}

void Dialog::ShowDevices() {
  if (state_.devices.empty()) prompter_.Say("  no inverters yet");
  for (const Device& device : state_.devices) prompter_.Say("  " + DescribeDevice(device));
}

std::string TypeChoices(const std::vector<WideText>& types) {
  std::string text;
  for (size_t i = 0; i < types.size(); ++i)
    text += std::to_string(i + 1) + " " + EnglishTypeName(Utf8(types[i])) + ", ";
  return text + "0 removes it";
}

// The type an answer names: its number, or a name or part of one that names one type.
std::optional<long> TypeOf(const std::string& answer, const std::vector<WideText>& types) {
  // Numbers are tried first. With 8 types "3" means the third; "500" is out of range and is
  // searched for in the names instead, where it can match "E500".
  if (auto number = Number(answer, 0, static_cast<long>(types.size()))) return number;
  const std::string key = Lower(answer);
  std::optional<long> found;
  for (size_t i = 0; i < types.size(); ++i) {
    const std::string name = Lower(EnglishTypeName(Utf8(types[i])));
    // An empty text is part of every name and must not count as a match.
    if (key.empty() || name.find(key) == std::string::npos) continue;
    // A second name that fits makes the answer ambiguous, and AskType then refuses it.
    if (found) return std::nullopt;
    found = static_cast<long>(i + 1);
  }
  return found;
}

// typeIndex comes in as the value Enter keeps and changes only when an answer is accepted; 0 goes
// back to the caller as a removal.
bool Dialog::AskType(long& typeIndex) {
  return Ask({"  Type (" + TypeChoices(types_) + ")", std::to_string(typeIndex),
              "the inverter's series: its number in the list or its name (E500); 0 removes the "
              "entry",
              [&](const std::string& answer) -> std::optional<std::string> {
                const std::optional<long> type = TypeOf(answer, types_);
                if (!type) return "'" + answer + "' is not one of " + TypeChoices(types_);
                typeIndex = *type;
                return std::nullopt;
              }});
}

bool Dialog::AskStation(const WideText& type, std::string& station) {
  while (true) {
    const bool taken =
        Ask({"  Station (0 to " + std::to_string(kInverterStationMax) + ")", station,
             "the inverter's station number, its Pr.117: 0 to " +
                 std::to_string(kInverterStationMax) + " (H00 to H1F), different for each inverter",
             [&](const std::string& answer) -> std::optional<std::string> {
               // The document is asked first, together with the type, and its refusal is shown as
               // it stands. An accepted station is kept as the text typed.
               const std::string refusal = CheckStation(state_.document, type, answer);
               if (!refusal.empty()) return refusal;
               station = answer;
               return std::nullopt;
             }});
    if (!taken) return false;
    const long number = Number(station, 0, kInverterStationMax + 1).value_or(0);
    if (number <= kInverterStationMax) return true;
    prompter_.Say("    station " + station + " is above " + std::to_string(kInverterStationMax) +
                  ": the inverters answer only to 0 to " + std::to_string(kInverterStationMax) +
                  " (H00 to H1F)");
    // Enter means no here. "back" counts as no as well: it leads to the station question again,
    // not to the type.
    const std::optional<bool> keep =
        YesNo("  Keep station " + station, false,
              "yes keeps a station no inverter answers to; no asks for it again");
    if (keep.value_or(false)) return true;
  }
}

// True means the list is to be shown and the entry question asked again, also after a removal or a
// "back" from the type question. False ends the loop in Inverters, and `back` then tells whether
// the person is done or wants the previous step.
bool Dialog::Inverter(bool& back) {
  back = false;
  // -1 cannot be typed, as answers run from 0 to 255, so it still stands after a bare Enter and
  // marks the list as done.
  long entry = -1;
  const bool taken =
      Ask({"Entry number of an inverter to add or change (0 to 255, Enter: done)", "",
           "the device entry the tags name (FRE_OUTPUT1:0 is entry 1); an entry listed is changed",
           [&](const std::string& answer) -> std::optional<std::string> {
             if (answer.empty()) return std::nullopt;
             const std::optional<long> number = Number(answer, 0, 255);
             if (!number) return "'" + answer + "' is not an entry number from 0 to 255";
             entry = *number;
             return std::nullopt;
           }});
  if (!taken) {
    back = true;
    return false;
  }
  if (entry < 0) return false;
  // The entry number identifies a device. The iterator stays valid through the questions below
  // because they do not touch state_.devices.
  auto found = std::find_if(state_.devices.begin(), state_.devices.end(),
                            [&](const Device& d) { return d.entry == entry; });
  long typeIndex = 1;
  if (found != state_.devices.end()) {
    const auto known = std::find(types_.begin(), types_.end(), found->type);
    // The position is turned into the number counted from 1. A stored type that is not in the list
    // suggests the first one.
    typeIndex = known == types_.end() ? 1 : known - types_.begin() + 1;
  }
  // A new entry suggests its own number as the station, up to 31: entry 5 suggests 5 and entry 40
  // suggests 31.
  std::string station =
      found != state_.devices.end() ? Utf8(found->address) : std::to_string(std::min(entry, 31L));
  // The type and station live outside the loop, so going back from the station to the type keeps
  // what was accepted so far.
  while (true) {
    if (!AskType(typeIndex)) return true;  // back to the entry
    if (typeIndex == 0) {
      // Choosing 0 for an entry that is not listed changes nothing.
      if (found != state_.devices.end()) state_.devices.erase(found);
      return true;
    }
    const WideText& type = types_[static_cast<size_t>(typeIndex - 1)];
    if (AskStation(type, station)) break;  // otherwise back to the type
  }
  // Built only after both answers are accepted; until here a "back" leaves the listed device as it
  // was.
  Device device{static_cast<int32_t>(entry), types_[static_cast<size_t>(typeIndex - 1)],
                Utf16FromUtf8<OleChar>(station)};
  if (found != state_.devices.end())
    *found = device;
  else
    state_.devices.push_back(device);
  // Keeps the list in entry order, which also makes the front device, suggested by AskTagAddress,
  // the one with the lowest entry. The sort may move devices, so `found` is not used after this.
  std::sort(state_.devices.begin(), state_.devices.end(),
            [](const Device& a, const Device& b) { return a.entry < b.entry; });
  return true;
}

bool Dialog::Inverters() {
  prompter_.Say("\nInverters on the line");
  ShowDevices();
  bool back = false;
  while (Inverter(back)) ShowDevices();
  return !back;
}

// False goes back to the inverters. A "no" cannot use that result, so it leaves through Ended, and
// true lets Run finish with DialogSave.
bool Dialog::Confirm() {
  if (templates_.empty()) {
    const std::optional<bool> save =
        YesNo("Save this configuration", true, "yes saves the channel; no leaves it as it was");
    if (!save) return false;
    if (!*save) throw Ended{DialogDecline};
    return true;
  }
  while (true) {
    ShowTags();
    bool save = true;
    bool tags = false;
    const bool answered =
        Ask({"Save this configuration (yes, no, or tags to edit the tags)", "yes",
             "yes saves the channel; no leaves it as it was; tags adds, changes or removes tags",
             [&](const std::string& answer) -> std::optional<std::string> {
               // Set anew on each try, and tested before YesOrNo, which would refuse the word
               // "tags".
               tags = Lower(answer) == "tags";
               if (tags) return std::nullopt;
               return YesOrNo(answer, save);
             }});
    if (!answered) return false;
    if (!tags) {
      if (!save) throw Ended{DialogDecline};
      return true;
    }
    // Both Enter and "back" at the tag question lead here again, and the loop then shows the tags
    // and repeats the save question.
    Tags();
  }
}

void Dialog::ShowTags() {
  prompter_.Say("\nTags of the channel");
  if (state_.tags.empty()) prompter_.Say("  no tags yet");
  for (const auto& [name, address] : state_.tags) prompter_.Say("  " + name + " = " + address);
}

void Dialog::Tags() {
  while (Tag()) ShowTags();
}

std::string TemplateChoices(const std::vector<TagTemplateLine>& templates) {
  std::string text;
  for (size_t i = 0; i < templates.size(); ++i)
    text += (i ? ", " : "") + std::to_string(i + 1) + " " + templates[i].name;
  return text;
}

// `index` counts from 0 and the answers from 1: an index of 2 is offered as 3, and an answer of 3
// is stored as 2.
bool Dialog::AskTemplate(size_t& index) {
  std::string help = "the kind of value, by number or name:";
  for (const TagTemplateLine& line : templates_)
    help += "\n      " + line.name + "  " + line.description;
  return Ask({"  Template (" + TemplateChoices(templates_) + ")", std::to_string(index + 1), help,
              [&](const std::string& answer) -> std::optional<std::string> {
                if (auto number = Number(answer, 1, static_cast<long>(templates_.size()))) {
                  index = static_cast<size_t>(*number - 1);
                  return std::nullopt;
                }
                // Unlike a type, a template needs its full name, though in any letter case.
                for (size_t i = 0; i < templates_.size(); ++i)
                  if (Lower(templates_[i].name) == Lower(answer)) {
                    index = i;
                    return std::nullopt;
                  }
                return "'" + answer + "' is not one of " + TemplateChoices(templates_);
              }});
}

bool Dialog::AskTagAddress(const TagTemplateLine& line, std::string& address) {
  // Suggests the first inverter's entry, or 1 when there is none. The answer is checked only for
  // its range here; whether the address will do is left to JudgeTag.
  long entry = state_.devices.empty() ? 1 : state_.devices.front().entry;
  long sub = 0;
  // The template decides what is asked: COMMLINK asks nothing, DEVICELINK only the entry, the
  // others both. A "back" at either question returns false, and Tag then asks for the template
  // again.
  if (TakesEntry(line.name) && !Ask({"  Inverter entry (0 to 255)", std::to_string(entry),
                                     "the device entry of the inverter the tag belongs to",
                                     [&](const std::string& answer) -> std::optional<std::string> {
                                       const std::optional<long> number = Number(answer, 0, 255);
                                       if (!number)
                                         return "'" + answer +
                                                "' is not an entry number from 0 to 255";
                                       entry = *number;
                                       return std::nullopt;
                                     }}))
    return false;
  if (TakesSubAddress(line.name) &&
      !Ask({"  Sub-address", "0",
            "which value of the item: a status bit 0 to 7 for STS, 1 the latest alarm or 0 the "
            "one before for ALM, 0 for the others",
            [&](const std::string& answer) -> std::optional<std::string> {
              const std::optional<long> number = Number(answer, 0, 255);
              if (!number) return "'" + answer + "' is not a whole number from 0 to 255";
              sub = *number;
              return std::nullopt;
            }}))
    return false;
  // Set only once the questions are answered, so after a "back" the caller's address is unchanged.
  address = TemplateAddress(line.name, entry, sub);
  return true;
}

// True shows the list and asks for the next tag, whether this one was changed, removed or given up
// at the template question. False comes from Enter or "back" at the name.
bool Dialog::Tag() {
  std::string name;
  const bool taken = Ask({"Tag to add or change (NAME; -NAME removes it; Enter: done)", "",
                          "the tag's name in the channel, as commands and the table show it",
                          [&](const std::string& answer) -> std::optional<std::string> {
                            name = answer;
                            // Enter and removals skip the name check: "-NAME" would be refused for
                            // its first character.
                            if (answer.empty() || answer[0] == '-') return std::nullopt;
                            const std::string refusal = TagNameRefusal(answer);
                            if (refusal.empty()) return std::nullopt;
                            return refusal;
                          }});
  if (!taken || name.empty()) return false;
  // Looked up without the '-' of a removal, so "-SPEED" finds SPEED. The questions below leave
  // state_.tags alone, which keeps the iterator valid until it is used.
  auto found = std::find_if(state_.tags.begin(), state_.tags.end(), [&](const auto& tag) {
    return tag.first == (name[0] == '-' ? name.substr(1) : name);
  });
  if (name[0] == '-') {
    if (found == state_.tags.end())
      prompter_.Say("    no tag " + name.substr(1));
    else
      state_.tags.erase(found);
    return true;
  }
  // Suggests the template whose name begins the tag's present address: with a template FRE_OUTPUT,
  // "FRE_OUTPUT1:0" suggests that one. A new tag, or an address that fits none, suggests the
  // first.
  size_t index = 0;
  if (found != state_.tags.end())
    for (size_t i = 0; i < templates_.size(); ++i)
      if (found->second.rfind(templates_[i].name, 0) == 0) index = i;
  while (true) {
    if (!AskTemplate(index)) return true;  // back to the name
    std::string address;
    // A "back" from the address asks for the template again, with the one just chosen as the
    // suggestion.
    if (!AskTagAddress(templates_[index], address)) continue;
    std::string reason;
    // Judged by the line, parameters and inverters as they are in the dialog now, including
    // changes not yet saved. A refusal starts again at the template, as the fault may lie there or
    // in the numbers.
    if (!JudgeTag(session_, state_, address, reason)) {
      prompter_.Say("    address '" + address + "' refused by the driver" +
                    (reason.empty() ? "" : ": " + reason));
      continue;
    }
    // A changed tag keeps its place in the list; a new one goes to the end. The list itself is
    // touched only after the driver has accepted the address.
    if (found != state_.tags.end())
      found->second = address;
    else
      state_.tags.emplace_back(name, address);
    return true;
  }
}

// The order here is the order of the questions. The list is built once, with one step for each
// parameter that has a key, and its steps point into this Dialog, so they must not outlive it.
std::vector<std::function<bool()>> Dialog::Steps() {
  std::vector<std::function<bool()>> steps;
  AddLineSteps(steps);
  AddParamSteps(steps);
  steps.push_back([this] { return Inverters(); });
  steps.push_back([this] { return Confirm(); });
  return steps;
}

DialogEnd Dialog::Run() {
  try {
    Welcome();
    // line_ and types_ have to be filled before the first step runs, since the steps show and
    // change them.
    line_ = DefaultedLine(ReadSerialLine(state_.settings.data()));
    types_ = TypeNames(state_.document);
    const std::vector<std::function<bool()>> steps = Steps();
    size_t step = 0;
    while (step < steps.size()) {
      // True moves one step on and false one back. With four parameters the line takes steps 0 to
      // 4, the parameters 5 to 8, the inverters 9 and the confirmation 10, so "back" at the
      // inverters asks step 8, the last parameter.
      if (steps[step]()) {
        ++step;
      } else if (step == 0) {
        prompter_.Say("    this is the first question");
      } else {
        --step;
      }
    }
    return DialogSave;
  } catch (const Ended& ended) {
    // Only Ended is caught. Other exceptions, such as the prompter's for a line that is too long,
    // pass on to the caller. A decline returns without a message.
    if (ended.end == DialogNoAnswers) prompter_.Say("(no more answers: configuration not changed)");
    if (ended.end == DialogQuit) prompter_.Say("(quit: nothing saved)");
    return ended.end;
  }
}

}  // namespace

// The temporary Dialog lives until Run returns, which is as long as the steps that point into it
// are used.
DialogEnd RunDialog(WizardState& state, Prompter& prompter, const WizardSession& session) {
  return Dialog(state, prompter, session).Run();
}

}  // namespace kv::wizard
