#include "WizardState.h"

#include "base/Utf8.h"

namespace kv::wizard {

std::string TakeText(Bstr text) {
  const std::string result = Utf8FromUtf16(WideFromBstr(text));
  BstrFree(text);
  return result;
}

namespace {

WideText TakeWide(Bstr text) {
  WideText result = WideFromBstr(text);
  BstrFree(text);
  return result;
}

}  // namespace

void ReadDocument(WizardState& state) {
  IDocument* document = state.document;
  state.devices.clear();
  const int32_t deviceCount = document->GetDeviceCount();
  for (int32_t i = 0; i < deviceCount; ++i) {
    Device device;
    Bstr type = nullptr;
    Bstr address = nullptr;
    const bool found = document->GetDevice(i, &device.entry, &type, &address) != 0;
    device.type = TakeWide(type);
    device.address = TakeWide(address);
    if (found) state.devices.push_back(device);
  }
  state.params.clear();
  const int32_t paramCount = document->GetParamCount();
  for (int32_t i = 0; i < paramCount; ++i) {
    Bstr key = nullptr;
    Bstr description = nullptr;
    Bstr value = nullptr;
    const bool found = document->GetParam(i, &key, &description, &value) != 0;
    Param param{TakeWide(key), TakeWide(description), TakeWide(value)};
    if (found) state.params.push_back(param);
  }
  document->GetOptions(&state.options[0], &state.options[1], &state.options[2]);
}

std::vector<WideText> TypeNames(IDocument* document) {
  std::vector<WideText> names;
  const int32_t count = document->GetTypeCount();
  for (int32_t i = 0; i < count; ++i) {
    Bstr name = nullptr;
    const bool found = document->GetTypeName(i, &name) != 0;
    WideText text = TakeWide(name);
    if (found) names.push_back(text);
  }
  return names;
}

std::string CheckStation(IDocument* document, const WideText& type, const std::string& address) {
  Bstr typeText = BstrFromWide(type);
  Bstr addressText = BstrFromWide(Utf16FromUtf8<OleChar>(address));
  Bool16 ok = kFalse16;
  Bstr message = nullptr;
  const int32_t result = document->CheckAddress(typeText, addressText, &ok, &message);
  BstrFree(typeText);
  BstrFree(addressText);
  std::string reason = TakeText(message);
  if (result != 0) return "'" + address + "' is not a station number";
  if (ok) return std::string();
  return reason.empty() ? "station '" + address + "' refused" : reason;
}

}  // namespace kv::wizard
