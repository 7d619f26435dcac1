// What the sink reports about the driver: properties, options, interval, log file name.
#include <string_view>

#include "base/CountedText.h"
#include "base/Error.h"
#include "event/EventImp.h"
#include "event/HostCalls.h"
#include "model/ConstDef.h"
#include "model/SerialParam.h"
#include "model/VariantNumber.h"
#include "model/oemDefin.h"
#include "platform/CodePage.h"

namespace kv {
namespace {

// Kept as raw bytes because BuildModuleInfo appends it to other narrow text, which GetProperty
// then converts to wide text in one go.
constexpr std::string_view kFullWidthColon = "\xA3\xBA";  // "：" in code page 936

// A port name becomes part of a file name: characters a file name cannot hold become '_'.
std::string FileNameSafe(std::string text) {
  for (char& c : text) {
    // Where char is signed, a byte of 0x80 or more is negative; without the cast it would count as
    // below 0x20 and turn into '_'.
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F ||
        std::string_view("\\/:*?\"<>|").find(c) != std::string_view::npos)
      c = '_';
  }
  return text;
}

}  // namespace

// A name not listed here leaves *value untouched and still returns true, so the result does not
// tell whether a property was found.
bool TDrEvent::GetProperty(const WideText& name, Variant* value) {
  if (name == WideAscii("WriteQueueOverrite") || name == WideAscii("WriteQueueOverflow"))
    *value = BooleanVariant(true);
  else if (name == WideAscii("NewDllFilename"))
    *value = TextVariant(WideAscii(kDriverFileName));
  else if (name == WideAscii("DeviceName"))
    *value = TextVariant(AnsiToWide(std::string(kDeviceNameAnsi)));
  else if (name == WideAscii("moduleinfo"))
    *value = TextVariant(AnsiToWide(BuildModuleInfo()));
  return true;
}

bool TDrEvent::SetProperty(const WideText& name, const Variant& value) {
  if (name != WideAscii("MinScanTime")) return true;
  // The conversion runs before the assignment. Only Error is turned into false here; another
  // exception type would reach the caller.
  try {
    minScanTime_ = RoundedInt32Of(value);
  } catch (const Error&) {
    return false;  // an unconvertible value leaves the scan time as it was
  }
  return true;
}

std::string TDrEvent::BuildModuleInfo() const {
  std::string info;
  for (const TDeviceEntry& entry : pdb_.Devices) {
    // Type index 0 marks an entry to leave out; with no other entries the text stays empty.
    if (entry.TypeIndex == 0) continue;
    info += "[";
    info += ReadCounted(entry.TypeName);
    info += kFullWidthColon;
    info += ReadCounted(entry.Address);
    info += "]  ";
  }
  return info;
}

bool TDrEvent::GetLogFileName(std::string& name) {
  // Only the port name is cleaned: "COM1:" would contribute "COM1_".
  name = std::string(kDriverFileName) + "_" + FileNameSafe(PortNameOf(pdb_)) + ".log";
  return true;
}

bool TDrEvent::GetOptions(Bool16* option1, Bool16* option2, Bool16* option3) {
  // Each pointer is tested on its own, so a null one skips just its option; nonzero values all
  // count as true.
  if (option1) *option1 = ToBool16(pdb_.Option1 != 0);
  if (option2) *option2 = ToBool16(pdb_.Option2 != 0);
  if (option3) *option3 = ToBool16(pdb_.Option3 != 0);
  return true;
}

bool TDrEvent::GetInterval(int32_t* interval) {
  if (interval) *interval = pdb_.Interval;
  return true;
}

}  // namespace kv
