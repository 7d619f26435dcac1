// Whether the host's driver kernel library is loaded in the process at this moment.
#pragma once

namespace kv::test {

bool KernelLibraryLoaded();

}  // namespace kv::test
