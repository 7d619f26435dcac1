// The tests' hold on the stand-in kernel library: its script and record. While a handle lives
// the library stays loaded, so the record survives the driver's own unloading of it.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "host/Kernel.h"
#include "platform/Library.h"
#include "support/standin-kernel/KernelScript.h"

namespace kv::test {

class StandinKernel {
 public:
  StandinKernel() : library_(LoadLibraryByName(kKernelLibrary)) {
    const auto entry = reinterpret_cast<standin::KernelControlFunc>(
        LibraryEntry(library_, standin::kControlEntry));
    control_ = entry ? entry() : nullptr;
    if (!control_) return;
    control_->script = standin::KernelScript{};
    control_->record.Reset();
  }
  ~StandinKernel() { UnloadLibrary(library_); }
  StandinKernel(const StandinKernel&) = delete;
  StandinKernel& operator=(const StandinKernel&) = delete;

  bool Loaded() const { return control_ != nullptr; }
  standin::KernelScript& Script() { return control_->script; }
  standin::KernelRecord& Record() { return control_->record; }
  standin::MethodAnswer& Answer(standin::DriverMethod method) {
    return control_->script.answers[method];
  }
  int32_t Calls(standin::DriverMethod method) { return Record().methodCalls[method].load(); }

  // The calls kept so far, one text each: "GetKernel", "CreateDriver", "IniDriver#1 7 8",
  // "Deleted#1", "KernelDeleted".
  std::vector<std::string> CallLog();

 private:
  void* library_;
  standin::KernelControl* control_ = nullptr;
};

// Sets a UTF-16 message from UTF-16 code units.
void SetMessage(standin::ScriptText& text, std::u16string_view units);

}  // namespace kv::test
