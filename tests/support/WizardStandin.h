// The stand-in wizard library as the tests see it: its script and its record. The test holds
// the library loaded, so the script survives the driver's own loading and unloading.
#pragma once

#include <algorithm>
#include <cstring>

#include "hostlibs/wizard/WizardScript.h"
#include "platform/Library.h"
#include "platform/OleString.h"

namespace kv::test {

template <typename Text>
void SetText(Text& text, const WideText& value) {
  const size_t length = std::min(value.size(), sizeof text.units / 2);
  text.length = static_cast<int32_t>(length);
  for (size_t i = 0; i < length; ++i) text.units[i] = static_cast<uint16_t>(value[i]);
}

template <typename Text>
WideText TextOf(const Text& text) {
  const int32_t length = std::clamp<int32_t>(text.length, 0, sizeof text.units / 2);
  WideText result;
  for (int32_t i = 0; i < length; ++i) result += static_cast<OleChar>(text.units[i]);
  return result;
}

class WizardStandin {
 public:
  WizardStandin() : library_(LoadLibraryByName("Plissendo.dll")) {
    using ScriptEntry = standin::WizardScript*(KV_CALL*)();
    const auto entry = reinterpret_cast<ScriptEntry>(LibraryEntry(library_, "StandinWizardScript"));
    if (entry) script_ = entry();
    Clear();
  }
  ~WizardStandin() {
    Clear();
    UnloadLibrary(library_);
  }
  WizardStandin(const WizardStandin&) = delete;
  WizardStandin& operator=(const WizardStandin&) = delete;

  standin::WizardScript* Script() const { return script_; }

 private:
  void Clear() {
    if (script_) std::memset(script_, 0, sizeof *script_);
  }
  void* library_;
  standin::WizardScript* script_ = nullptr;
};

}  // namespace kv::test
