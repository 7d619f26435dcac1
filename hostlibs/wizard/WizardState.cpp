// The wizard's state read from the document, and the document's judgement of types and stations.
#include "WizardState.h"

#include "EnglishTexts.h"
#include "base/Utf8.h"

namespace kv::wizard {

std::string TakeText(Bstr text) {
  // The text has to be converted before the free, as `text` is dangling afterwards.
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

// Both lists are cleared first, so a second call replaces the earlier entries instead of adding to
// them.
void ReadDocument(WizardState& state) {
  IDocument* document = state.document;
  state.devices.clear();
  const int32_t deviceCount = document->GetDeviceCount();
  for (int32_t i = 0; i < deviceCount; ++i) {
    Device device;
    Bstr type = nullptr;
    Bstr address = nullptr;
    // The document answers non-zero for a device it has, the opposite of
    // TerminalWizard::GetDevice, where 0 is success.
    const bool found = document->GetDevice(i, &device.entry, &type, &address) != 0;
    // Both strings are taken over even when no device was found, so whatever the document put in
    // the cells is freed.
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
    // A type the document does not give is skipped and later names move up: if index 1 of three is
    // missing, position 1 holds the document's type 2.
    if (found) names.push_back(text);
  }
  return names;
}

namespace {

// The document's own judgement: true when it takes `address`; its message in `reason`.
bool Accepts(IDocument* document, const WideText& type, const std::string& address,
             std::string* reason, bool* number) {
  Bstr typeText = BstrFromWide(type);
  Bstr addressText = BstrFromWide(Utf16FromUtf8<OleChar>(address));
  Bool16 ok = kFalse16;
  Bstr message = nullptr;
  const int32_t result = document->CheckAddress(typeText, addressText, &ok, &message);
  BstrFree(typeText);
  BstrFree(addressText);
  const std::string text = TakeText(message);
  if (reason) *reason = text;
  if (number) *number = result == 0;
  // Acceptance needs both a zero result and a true `ok`. A non-zero result alone is what
  // CheckStation reports as not a station number.
  return result == 0 && ok;
}

}  // namespace

// Finds the highest accepted station by bisection, which holds only if the accepted ones run from
// 0 without a gap. For 0 to 31, `bad` halves from 1048576 to 32, then `good` climbs through 16,
// 24, 28 and 30 to 31.
StationRange AcceptedStations(IDocument* document, const WideText& type) {
  constexpr long kLimit = 1L << 20;
  auto accepted = [&](long station) {
    return Accepts(document, type, std::to_string(station), nullptr, nullptr);
  };
  // A document that refuses station 0 is taken to accept none, and the higher ones are not tried.
  if (!accepted(0)) return {0, -1};
  long good = 0;
  long bad = kLimit;
  // The search stops at this limit, so a larger maximum is reported as 1048576.
  if (accepted(bad)) return {0, bad};
  // Throughout the loop `good` is accepted and `bad` is refused, so when they are neighbours
  // `good` is the maximum.
  while (bad - good > 1) {
    const long middle = good + (bad - good) / 2;
    (accepted(middle) ? good : bad) = middle;
  }
  return {0, good};
}

std::string CheckStation(IDocument* document, const WideText& type, const std::string& address) {
  std::string reason;
  bool number = false;
  if (Accepts(document, type, address, &reason, &number)) return std::string();
  if (!number)
    return "'" + address +
           "' is not a station number (a whole number; the inverters answer to 0 to " +
           std::to_string(kInverterStationMax) + ")";
  if (reason.empty()) return "station '" + address + "' refused";
  // The range is worked out only for a refusal that came with a reason, since it costs up to 22
  // more CheckAddress calls.
  const StationRange range = AcceptedStations(document, type);
  return StationRefusal(address, reason, range.min, range.max);
}

}  // namespace kv::wizard
