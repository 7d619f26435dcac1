// Calls to the driver's event sink for its properties, options and texts.
#include "hostlibs/kernel/SinkCalls.h"

#include "platform/CodePage.h"
#include "platform/VariantOps.h"

namespace kv::kernel {

std::string SinkLogFileName(IDrEvent& sink) {
  OwnedBstr name;
  if (sink.GetLogFileName(name.Out()) != 0) return "";
  return WideToAnsi(name.Text());
}

std::optional<bool> SinkFlag(IDrEvent& sink, const char* name) {
  const OwnedBstr key(WideAscii(name));
  OwnedVariant value;
  sink.GetProperty(key.Get(), value.Out());
  // The call's status is not looked at; the type left in the variant decides whether there is a
  // value.
  if (value.Value().vt == VT_EMPTY) return std::nullopt;
  try {
    return NumberOf(value.Value()) != 0;
  } catch (const std::exception&) {
    // A value that does not convert counts as not given, so the caller sees no exception from the
    // conversion.
    return std::nullopt;
  }
}

std::string SinkText(IDrEvent& sink, const char* name) {
  const OwnedBstr key(WideAscii(name));
  OwnedVariant value;
  sink.GetProperty(key.Get(), value.Out());
  // Only a string is accepted: a numeric property is not converted and gives an empty text.
  if (value.Value().vt != VT_BSTR) return "";
  return WideToAnsi(WideFromBstr(value.Value().bstrVal));
}

std::array<bool, 3> SinkOptions(IDrEvent& sink) {
  // The flags start false, so one the sink leaves untouched reads as false.
  Bool16 flags[3] = {kFalse16, kFalse16, kFalse16};
  sink.GetOptions(&flags[0], &flags[1], &flags[2]);
  return {flags[0] != 0, flags[1] != 0, flags[2] != 0};
}

int32_t SinkInterval(IDrEvent& sink) {
  int32_t interval = 0;
  // On failure anything the sink stored is ignored; callers cannot tell this 0 from an interval of
  // 0.
  if (sink.GetInterval(&interval) != 0) return 0;
  return interval;
}

void SetSinkInteger(IDrEvent& sink, const char* name, int32_t value) {
  const OwnedBstr key(WideAscii(name));
  sink.SetProperty(key.Get(), IntegerValue(value));
}

Variant IntegerValue(int32_t value) {
  Variant variant{};
  variant.vt = VT_I4;
  variant.lVal = value;
  return variant;
}

Variant RealValue(double value) {
  Variant variant{};
  variant.vt = VT_R8;
  variant.dblVal = value;
  return variant;
}

double NumberOf(const Variant& value) {
  // Booleans are handled apart because OLE stores true as -1, which would otherwise come out as a
  // negative number.
  if (value.vt == VT_BOOL) return value.boolVal ? 1 : 0;
  return VariantToDouble(value);
}

}  // namespace kv::kernel
