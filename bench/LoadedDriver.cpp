// The driver library loaded as a host does, beside the stand-in kernel.
#include "bench/LoadedDriver.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "base/CountedText.h"
#include "base/Define.h"
#include "platform/Library.h"
#include "tests/support/standin-kernel/KernelScript.h"

namespace kv::bench {
namespace {

// Brings the driver up and finds the event sink that the benchmarks call. The constructor loads
// both libraries, checks that the kernel answers its control entry, fills a block with inverters
// and passes it to IniDriver; the sink is then looked up in the kernel's record of calls. A failed
// step throws with the library's name. The destructor releases the driver before unloading, so the
// sink must not be used after it.
constexpr const char* kDriverLibrary = "Korvadine.dll";
constexpr const char* kKernelLibrary = "Quorvane.dll";

using FullPdbFn = void(KV_CALL*)(void*);
using GetPdbLenFn = int32_t(KV_CALL*)();
using IniDriverFn = Bool8(KV_CALL*)(int32_t, int32_t, void*, char**);
using ReleaseDriverFn = void(KV_CALL*)();

void* Load(const char* name) {
  void* library = LoadLibraryByName(name);
  if (!library)
    throw std::runtime_error(std::string(name) +
                             ": cannot load it (is its folder on the library search path?)");
  return library;
}

// The cast takes the caller's word for the signature: an Fn that differs from the export in
// arguments or calling convention still compiles.
template <typename Fn>
Fn Entry(void* library, const char* name) {
  auto entry = reinterpret_cast<Fn>(LibraryEntry(library, name));
  if (!entry) throw std::runtime_error(std::string(kDriverLibrary) + ": no entry " + name);
  return entry;
}

// The first device type, as the driver's block names it in code page 936 ("三菱A500系列").
constexpr std::string_view kA500 =
    "\xC8\xFD\xC1\xE2"
    "A500\xCF\xB5\xC1\xD0";

// The driver's defaults, with every device entry in use.
std::unique_ptr<TPDB> BlockOfInverters(void* driver) {
  // FullPDB gets a bare pointer and no size, so the sizes must agree before it fills the block.
  if (Entry<GetPdbLenFn>(driver, "GetPDBLen")() != static_cast<int32_t>(sizeof(TPDB)))
    throw std::runtime_error(std::string(kDriverLibrary) + ": block size differs");
  auto block = std::make_unique<TPDB>();
  Entry<FullPdbFn>(driver, "FullPDB")(block.get());
  for (int32_t n = 0; n < kInverters; ++n) {
    TDeviceEntry& entry = block->Devices[n];
    entry.TypeIndex = 1;
    WriteCounted(entry.TypeName, kA500);
    WriteCounted(entry.Address, std::to_string(n));
  }
  return block;
}

IDrEvent* SinkGivenTo(standin::KernelControl& kernel) {
  const int32_t kept = kernel.record.callCount.load();
  // Bounded by the capacity too, so that a larger count cannot lead the search past the array.
  for (int32_t i = 0; i < kept && i < standin::kCallCapacity; ++i) {
    const standin::CallEntry& call = kernel.record.calls[i];
    if (call.kind == standin::kCallCreateDriver && call.pointer)
      return static_cast<IDrEvent*>(const_cast<void*>(call.pointer));
  }
  throw std::runtime_error(std::string(kKernelLibrary) + ": the driver made no sink for it");
}

}  // namespace

LoadedDriver::LoadedDriver() : kernel_(Load(kKernelLibrary)), driver_(Load(kDriverLibrary)) {
  auto control =
      reinterpret_cast<standin::KernelControlFunc>(LibraryEntry(kernel_, standin::kControlEntry));
  if (!control || !control())
    throw std::runtime_error(std::string(kKernelLibrary) + ": not the stand-in kernel");
  standin::KernelControl& kernel = *control();
  kernel.script = standin::KernelScript{};
  // Cleared before IniDriver, so that the search for the sink meets no call recorded earlier.
  kernel.record.Reset();
  const std::unique_ptr<TPDB> block = BlockOfInverters(driver_);
  char* message = nullptr;
  if (!Entry<IniDriverFn>(driver_, "IniDriver")(0, 0, block.get(), &message))
    throw std::runtime_error(std::string(kDriverLibrary) + ": IniDriver failed");
  event_ = SinkGivenTo(kernel);
}

LoadedDriver::~LoadedDriver() {
  // Release is driver code and must run while the library is still mapped; without that entry the
  // driver is just unloaded.
  if (auto release = reinterpret_cast<ReleaseDriverFn>(LibraryEntry(driver_, "ReleaseDriver")))
    release();
  UnloadLibrary(driver_);
  UnloadLibrary(kernel_);
}

}  // namespace kv::bench
