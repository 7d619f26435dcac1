// What the wizard collects while it runs and hands back to the driver afterwards.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "host/Wizard.h"
#include "platform/OleString.h"

namespace kv::wizard {

struct Device {
  int32_t entry = 0;
  WideText type;
  WideText address;
};

struct Param {
  WideText key;
  WideText description;
  WideText value;
};

struct WizardState {
  IDocument* document = nullptr;
  std::vector<uint8_t> settings;  // the communication settings bytes
  std::vector<Device> devices;
  std::vector<Param> params;
  std::array<Bool16, 3> options = {};
  std::vector<std::pair<std::string, std::string>> tags;  // the channel's, name and address
};

// Reads devices, parameters and options from the document into `state`.
void ReadDocument(WizardState& state);
// The document's type names, in order.
std::vector<WideText> TypeNames(IDocument* document);
// A text the document handed out, taken over: converted to UTF-8 and freed.
std::string TakeText(Bstr text);
struct StationRange {
  long min;
  long max;  // below `min` when the document takes none
};
// The stations the document takes for a device of `type`, found by asking it.
StationRange AcceptedStations(IDocument* document, const WideText& type);
// Asks the document to judge `address` for a device of `type`. Empty when it is accepted,
// otherwise the reason in English (the document's
// own text where the wizard has none), in UTF-8.
std::string CheckStation(IDocument* document, const WideText& type, const std::string& address);

}  // namespace kv::wizard
