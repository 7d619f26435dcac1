// The tests' hold on the stand-in kernel: its call record in words and its script's messages.
#include "support/StandinKernel.h"

#include <algorithm>

namespace kv::test {
namespace {

constexpr const char* kMethodNames[standin::kDriverMethodCount] = {
    "IniDriver",  "IniDriverEx",     "OnDataRead", "OnDataWrite",
    "FreeDriver", "GetDeviceStatus", "WriteLog"};

std::string Describe(const standin::CallEntry& call) {
  const std::string serial = std::string("#").append(std::to_string(call.driver));
  switch (call.kind) {
    case standin::kCallGetKernel:
      return "GetKernel";
    case standin::kCallCreateDriver:
      return "CreateDriver";
    case standin::kCallDriverMethod:
      return kMethodNames[call.method] + serial + " " + std::to_string(call.arg1) + " " +
             std::to_string(call.arg2);
    case standin::kCallDriverDeleted:
      return "Deleted" + serial;
    case standin::kCallKernelDeleted:
      return "KernelDeleted";
    default:
      return "?";
  }
}

}  // namespace

std::vector<std::string> StandinKernel::CallLog() {
  std::vector<std::string> log;
  // The clamp keeps the loop inside the kept entries should the counter run past kCallCapacity.
  const int32_t count = std::min(Record().callCount.load(), standin::kCallCapacity);
  for (int32_t i = 0; i < count; ++i) log.push_back(Describe(Record().calls[i]));
  return log;
}

void SetMessage(standin::ScriptText& text, std::u16string_view units) {
  // Text beyond kMessageCapacity units is cut off; no terminator is added, so length alone marks
  // the end.
  text.length = static_cast<int32_t>(std::min<size_t>(units.size(), standin::kMessageCapacity));
  for (int32_t i = 0; i < text.length; ++i) text.units[i] = static_cast<OleChar>(units[i]);
}

}  // namespace kv::test
