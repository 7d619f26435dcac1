// Whether the host's driver kernel library, or the driver's own, is loaded in the process at
// this moment.
#pragma once

namespace kv::test {

bool KernelLibraryLoaded();
bool DriverLibraryLoaded();
// Whether the driver library stays loaded once loaded, as the Windows DLL does.
bool DriverStaysLoaded();

}  // namespace kv::test
