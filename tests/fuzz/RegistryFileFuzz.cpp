// The registry file of the POSIX build, read as the module information reader reads it.
//
// Input: the bytes of the file.
#include <string>

#include "FuzzCheck.h"
#include "platform/posix/RegistryFile.h"

namespace kv::fuzz {
namespace {

constexpr const char* kKey = "HKEY_LOCAL_MACHINE\\Software\\KAVRI";

bool Same(const RegistryValue& a, const RegistryValue& b) {
  return a.kind == b.kind && a.text == b.text;
}

// Only string values carry a text; key and value names compare without regard to case.
void Look(const std::string& file, const char* name, const char* folded) {
  const RegistryValue value = FindRegistryValue(file, kKey, name);
  if (value.kind != RegistryString) KV_FUZZ_CHECK(value.text.empty());
  KV_FUZZ_CHECK(
      Same(value, FindRegistryValue(file, "hkey_local_machine\\SOFTWARE\\kavri", folded)));
}

}  // namespace
}  // namespace kv::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kv::fuzz;
  const std::string file(reinterpret_cast<const char*>(data), size);
  Look(file, "PATH", "path");
  Look(file, "", "");
  Look(file, "Expand", "EXPAND");
  return 0;
}
