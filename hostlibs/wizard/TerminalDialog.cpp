#include "TerminalDialog.h"

#include <algorithm>
#include <charconv>
#include <stdexcept>

#include "SerialBytes.h"
#include "base/Utf8.h"

namespace kv::wizard {
namespace {

// Thrown when the answers end; the wizard is then declined.
struct AnswersEnded {};

std::string Ask(Prompter& prompter, const std::string& question, const std::string& current) {
  std::optional<std::string> answer = prompter.Ask(question, current);
  if (!answer) throw AnswersEnded{};
  return *answer;
}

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

// The document's text without its CR characters and empty lines.
std::string Lines(const std::string& text) {
  std::string result;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    line.erase(std::remove(line.begin(), line.end(), '\r'), line.end());
    if (!line.empty()) result += (result.empty() ? "" : "\n") + line;
    start = end + 1;
  }
  return result;
}

void Welcome(IDocument* document, Prompter& prompter) {
  Bstr welcome = nullptr;
  document->GetWelcomeText(&welcome);
  prompter.Say(TakeText(welcome));
  Bstr description = nullptr;
  document->GetDescription(&description);
  const std::string text = Lines(TakeText(description));
  if (!text.empty()) prompter.Say(text);
}

long AskNumber(Prompter& prompter, const std::string& question, long current, long min, long max) {
  while (true) {
    const std::string answer = Ask(prompter, question, std::to_string(current));
    if (auto value = Number(answer, min, max)) return *value;
    prompter.Say("  '" + answer + "' is not a whole number from " + std::to_string(min) + " to " +
                 std::to_string(max));
  }
}

void AskLine(WizardState& state, Prompter& prompter) {
  prompter.Say("\nSerial line");
  SerialLine line = ReadSerialLine(state.settings.data());
  if (line.baud == 0) line.baud = 19200;
  if (line.dataBits == 0) line.dataBits = 8;
  if (line.stopBits == 0) line.stopBits = 2;
  while (true) {
    line.port = Ask(prompter, "  Port", line.port);
    line.baud = static_cast<int32_t>(AskNumber(prompter, "  Baud rate", line.baud, 1, 4000000));
    line.dataBits = static_cast<int32_t>(AskNumber(prompter, "  Data bits", line.dataBits, 5, 8));
    const std::string parity =
        Ask(prompter, "  Parity (N none, E even, O odd)", std::string(1, line.parity));
    line.parity = parity.size() == 1 ? static_cast<char>(std::toupper(parity[0])) : '?';
    line.stopBits = static_cast<int32_t>(AskNumber(prompter, "  Stop bits", line.stopBits, 1, 2));
    try {
      WriteSerialLine(line, state.settings.data());
      prompter.Say("  line: " + line.port + " " + DescribeLine(line));
      return;
    } catch (const std::invalid_argument& e) {
      prompter.Say(std::string("  not possible on this line: ") + e.what());
    }
  }
}

bool IsCountParam(const WideText& key) {
  const std::string text = Utf8(key);
  return text == "timeout" || text == "interval" || text == "readretry" || text == "writeretry";
}

void AskParams(WizardState& state, Prompter& prompter) {
  prompter.Say("\nProtocol parameters");
  for (Param& param : state.params) {
    if (param.key.empty()) continue;
    const std::string question = "  " + Utf8(param.key) + " (" + Utf8(param.description) + ")";
    if (!IsCountParam(param.key)) {
      param.value = Utf16FromUtf8<OleChar>(Ask(prompter, question, Utf8(param.value)));
      continue;
    }
    const long max = Utf8(param.key).find("retry") != std::string::npos ? 255 : 65535;
    const long current = Number(Utf8(param.value), 0, max).value_or(0);
    param.value =
        Utf16FromUtf8<OleChar>(std::to_string(AskNumber(prompter, question, current, 0, max)));
  }
}

std::string DescribeDevice(const Device& device) {
  return "entry " + std::to_string(device.entry) + ": " + Utf8(device.type) + ", station " +
         Utf8(device.address);
}

void ShowDevices(const WizardState& state, Prompter& prompter) {
  if (state.devices.empty()) prompter.Say("  no inverters yet");
  for (const Device& device : state.devices) prompter.Say("  " + DescribeDevice(device));
}

std::string TypeQuestion(const std::vector<WideText>& types) {
  std::string question = "  Type (";
  for (size_t i = 0; i < types.size(); ++i)
    question += std::to_string(i + 1) + " " + Utf8(types[i]) + ", ";
  return question + "0 removes it)";
}

std::string AskStation(WizardState& state, Prompter& prompter, const WideText& type,
                       const std::string& current) {
  while (true) {
    const std::string station = Ask(prompter, "  Station", current);
    const std::string refusal = CheckStation(state.document, type, station);
    if (refusal.empty()) return station;
    prompter.Say("  " + refusal);
  }
}

// One inverter: its type and station, or its removal. False when the entry list is done.
bool AskDevice(WizardState& state, Prompter& prompter, const std::vector<WideText>& types) {
  const std::string answer =
      Ask(prompter, "Entry number of an inverter to add or change (0-255, empty: done)", "");
  if (answer.empty()) return false;
  const std::optional<long> entry = Number(answer, 0, 255);
  if (!entry) {
    prompter.Say("  '" + answer + "' is not an entry number from 0 to 255");
    return true;
  }
  auto found = std::find_if(state.devices.begin(), state.devices.end(),
                            [&](const Device& d) { return d.entry == *entry; });
  long typeIndex = 1;
  if (found != state.devices.end()) {
    const auto known = std::find(types.begin(), types.end(), found->type);
    typeIndex = known == types.end() ? 1 : known - types.begin() + 1;
  }
  typeIndex =
      AskNumber(prompter, TypeQuestion(types), typeIndex, 0, static_cast<long>(types.size()));
  if (typeIndex == 0) {
    if (found != state.devices.end()) state.devices.erase(found);
    return true;
  }
  Device device;
  device.entry = static_cast<int32_t>(*entry);
  device.type = types[static_cast<size_t>(typeIndex - 1)];
  const std::string current = found != state.devices.end() ? Utf8(found->address) : answer;
  device.address = Utf16FromUtf8<OleChar>(AskStation(state, prompter, device.type, current));
  if (found != state.devices.end())
    *found = device;
  else
    state.devices.push_back(device);
  std::sort(state.devices.begin(), state.devices.end(),
            [](const Device& a, const Device& b) { return a.entry < b.entry; });
  return true;
}

void AskDevices(WizardState& state, Prompter& prompter) {
  prompter.Say("\nInverters on the line");
  const std::vector<WideText> types = TypeNames(state.document);
  ShowDevices(state, prompter);
  while (AskDevice(state, prompter, types)) ShowDevices(state, prompter);
}

bool Confirm(Prompter& prompter) {
  while (true) {
    const std::string answer = Ask(prompter, "Save this configuration (yes/no)", "yes");
    if (answer == "yes" || answer == "y") return true;
    if (answer == "no" || answer == "n") return false;
  }
}

}  // namespace

bool RunDialog(WizardState& state, Prompter& prompter) {
  try {
    Welcome(state.document, prompter);
    AskLine(state, prompter);
    AskParams(state, prompter);
    AskDevices(state, prompter);
    return Confirm(prompter);
  } catch (const AnswersEnded&) {
    prompter.Say("(no more answers: configuration not changed)");
    return false;
  }
}

}  // namespace kv::wizard
