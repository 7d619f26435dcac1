// Applying a host program's plan to the wizard's state: line, parameters and devices.
#include "PlanApply.h"

#include <cstdio>
#include <stdexcept>
#include <string>

#include "SerialBytes.h"
#include "base/Utf8.h"
#include "host/TypeNames.h"

namespace kv::wizard {
namespace {

// A refusal: the plan device it concerns (-1 for none) and why.
struct Refused {
  // An index into the plan's `devices`, not the device's entry number.
  int32_t device;
  std::string reason;
};

// Reads a fixed-size text field that may be filled to its end without a terminator; it stops at
// `capacity` or the first zero byte.
std::string Bounded(const char* text, size_t capacity) {
  size_t length = 0;
  while (length < capacity && text[length]) ++length;
  return std::string(text, length);
}

// Changes ASCII letters only, so the other bytes of a UTF-8 name still compare exactly.
std::string Upper(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

void ApplyLine(WizardState& state, const PlanLine& plan) {
  // Starts from the line already in the settings and lays the plan over it. Zero or empty means
  // "keep": a plan giving just a baud of 9600 changes the speed and leaves port, data bits, parity
  // and stop bits alone.
  SerialLine line = ReadSerialLine(state.settings.data());
  const std::string port = Bounded(plan.port, kPlanText);
  if (!port.empty()) line.port = port;
  if (plan.baud) line.baud = plan.baud;
  if (plan.dataBits) line.dataBits = plan.dataBits;
  if (plan.parity) line.parity = plan.parity;
  if (plan.stopBits) line.stopBits = plan.stopBits;
  try {
    WriteSerialLine(line, state.settings.data());
  } catch (const std::invalid_argument& e) {
    // Turned into a `Refused` because `ApplyPlan` catches no other type; -1 says that no device is
    // to blame.
    throw Refused{-1, std::string("line: ") + e.what() + " not possible"};
  }
}

void ApplyParams(WizardState& state, const PlanParams& plan) {
  // A negative value keeps the parameter, while 0 is a real setting: a `readRetry` of 0 is stored
  // as "0". A key missing from `state.params` is passed over, not added.
  const std::pair<const char*, int32_t> values[] = {{"timeout", plan.timeout},
                                                    {"interval", plan.interval},
                                                    {"readretry", plan.readRetry},
                                                    {"writeretry", plan.writeRetry}};
  for (Param& param : state.params)
    for (const auto& [key, value] : values)
      if (value >= 0 && Utf8FromUtf16(param.key) == key)
        param.value = Utf16FromUtf8<OleChar>(std::to_string(value));
}

// The one type whose name is `wanted` or contains it, case aside.
WideText FindType(const std::vector<WideText>& types, const std::string& wanted, int32_t device) {
  const std::string key = Upper(wanted);
  std::vector<WideText> matches;
  std::string known;
  for (const WideText& type : types) {
    const std::string driverName = Utf8FromUtf16(type);
    const std::string name = Upper(driverName);
    const std::string english = Upper(EnglishTypeName(driverName));
    // An exact name wins at once, even when it is also part of a longer type name and would
    // otherwise be ambiguous.
    if (name == key || english == key) return type;
    // An empty key is found in every name, so without the first test a plan with no type would
    // match whenever just one type exists.
    if (!key.empty() && english.find(key) != std::string::npos) matches.push_back(type);
    known += (known.empty() ? "" : ", ") + EnglishTypeName(driverName);
  }
  // None or several partial matches are refused; the loop has run to its end by now, so `known`
  // lists every type.
  if (matches.size() == 1) return matches.front();
  throw Refused{device, "type '" + wanted + "' does not name one of the types (" + known + ")"};
}

void ApplyDevices(WizardState& state, const WizardPlan& plan) {
  const std::vector<WideText> types = TypeNames(state.document);
  // The plan's devices replace the present ones rather than adding to them.
  state.devices.clear();
  for (int32_t i = 0; i < plan.deviceCount && i < kPlanDevices; ++i) {
    const PlanDevice& planned = plan.devices[i];
    if (planned.entry < 0 || planned.entry > 255)
      throw Refused{i, "entry " + std::to_string(planned.entry) + " is not from 0 to 255"};
    // Compares with the devices accepted so far, so the later of two equal entries is refused:
    // entries 3 and 3 report device 1.
    for (const Device& device : state.devices)
      if (device.entry == planned.entry)
        throw Refused{i, "entry " + std::to_string(planned.entry) + " is given twice"};
    Device device;
    device.entry = planned.entry;
    device.type = FindType(types, Bounded(planned.type, kPlanText), i);
    const std::string address = Bounded(planned.address, kPlanText);
    // An empty text means the document accepts the station for this type, so the type has to be
    // found first.
    const std::string refusal = CheckStation(state.document, device.type, address);
    if (!refusal.empty()) throw Refused{i, refusal};
    device.address = Utf16FromUtf8<OleChar>(address);
    state.devices.push_back(device);
  }
}

void Report(WizardSession& session, const Refused& refused) {
  session.refusedDevice = refused.device;
  // `snprintf` cuts a long reason to the field and always ends it with a zero byte.
  std::snprintf(session.refusal, sizeof session.refusal, "%s", refused.reason.c_str());
}

}  // namespace

bool ApplyPlan(WizardState& state, const WizardPlan& plan, WizardSession& session) {
  // Clears any refusal of an earlier run, so that success leaves -1 and an empty text.
  session.refusedDevice = -1;
  session.refusal[0] = '\0';
  try {
    // The first refusal ends the run, but steps already done are not undone: after a refused
    // device, `state` holds the new line, the new parameters and the devices accepted before it.
    ApplyLine(state, plan.line);
    ApplyParams(state, plan.params);
    ApplyDevices(state, plan);
    return true;
  } catch (const Refused& refused) {
    Report(session, refused);
    return false;
  }
}

}  // namespace kv::wizard
