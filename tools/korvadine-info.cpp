// Loads the driver library by path, as a host does, and prints the tag templates it offers
// and a summary of the default parameter block it writes.
#include <dlfcn.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/CountedText.h"
#include "base/Define.h"
#include "platform/CodePage.h"

namespace {

using GetTagAddrListFunc = void (*)(int32_t, int32_t*, void*);
using FullPDBFunc = void (*)(void*);
using GetPDBLenFunc = int32_t (*)();

// Texts of code page 936 shown on a UTF-8 terminal.
std::string Gbk(const std::string& text) {
  // Text that cannot be converted is shown with its bytes unchanged rather than left out.
  return kv::AnsiToUtf8(text).value_or(text);
}

const char* AccessName(uint8_t access) {
  switch (access) {
    case 0:
      return "read";
    case 1:
      return "write";
    case 2:
      return "read/write";
    default:
      return "?";
  }
}

void PrintTemplates(GetTagAddrListFunc getTagAddrList) {
  int32_t count = 0;
  // Called twice: without a buffer it only yields the count, which sizes the vector that the
  // second call fills.
  getTagAddrList(0, &count, nullptr);
  std::vector<kv::TTagTemplate> templates(static_cast<size_t>(count));
  getTagAddrList(0, &count, templates.data());
  std::printf("Tag templates (%d):\n", count);
  for (const kv::TTagTemplate& t : templates)
    std::printf("  %-12s %-10s kind %u  range %g..%g  %s\n", kv::ReadCounted(t.Name).c_str(),
                AccessName(t.Access), t.DataKind, t.MinValue, t.MaxValue,
                Gbk(kv::ReadCounted(t.Description)).c_str());
}

void PrintBlock(FullPDBFunc fullPdb, GetPDBLenFunc getPdbLen) {
  const int32_t size = getPdbLen();
  // Filled with 0xCC so that a byte the library leaves unwritten shows as 204 instead of passing
  // for a zero it had set.
  std::vector<unsigned char> bytes(static_cast<size_t>(size), 0xCC);
  fullPdb(bytes.data());
  kv::TPDB block;
  // Copied into a typed block, which avoids reading the structure through a pointer into raw
  // bytes.
  std::memcpy(&block, bytes.data(), sizeof block);
  int used = 0;
  // An entry counts as in use when its type index is not zero; the comparison adds 1 or 0.
  for (const kv::TDeviceEntry& entry : block.Devices) used += entry.TypeIndex != 0;
  const kv::TDeviceEntry& first = block.Devices[0];
  std::printf("Parameter block: %d bytes\n", size);
  std::printf(
      "  port %s, settings bytes %u %u %u %u %u\n",
      kv::ReadCounted(*reinterpret_cast<const kv::TCountedText<10>*>(block.CommSettings)).c_str(),
      block.CommSettings[11], block.CommSettings[12], block.CommSettings[13],
      block.CommSettings[14], block.CommSettings[15]);
  std::printf("  options %u %u %u\n", block.Option1, block.Option2, block.Option3);
  std::printf("  timeout %u, interval %u, write retries %u, read retries %u\n", block.Timeout,
              block.Interval, block.WriteRetry, block.ReadRetry);
  std::printf("  devices in use %d of %d; per-device settings %u %u %u %u\n", used,
              kv::kDeviceCount, first.Setting105, first.Setting107, first.Setting109,
              first.Setting111);
  int keys = 0;
  // A parameter counts as defined when its key has a length, whatever its other fields hold.
  for (const kv::TParamEntry& param : block.ExtraParams) keys += param.Key.Length != 0;
  std::printf("  extra parameters defined %d\n", keys);
}

// Ends the program with status 1 when the export is missing, so callers can use the result without
// a null check. Nothing verifies the signature: Func has to match what the library really exports
// under that name.
template <typename Func>
Func Entry(void* library, const char* name) {
  void* address = dlsym(library, name);
  if (!address) {
    std::fprintf(stderr, "missing export %s\n", name);
    std::exit(1);
  }
  return reinterpret_cast<Func>(address);
}

}  // namespace

int main(int argc, char** argv) {
  // The slash in the default matters: dlopen looks up a bare file name in the library search path,
  // not in the current directory.
  const char* path = argc > 1 ? argv[1] : "./libKorvadine.so";
  // RTLD_NOW resolves the undefined symbols at loading, so an unresolved one is reported here and
  // not at some later call. RTLD_LOCAL keeps the driver's symbols from serving libraries loaded
  // afterwards.
  void* library = dlopen(path, RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    std::fprintf(stderr, "cannot load %s: %s\n", path, dlerror());
    return 1;
  }
  PrintTemplates(Entry<GetTagAddrListFunc>(library, "GetTagAddrList"));
  // Both entries are looked up before PrintBlock starts, so if either is missing nothing of the
  // block is printed, though the templates already are.
  PrintBlock(Entry<FullPDBFunc>(library, "FullPDB"), Entry<GetPDBLenFunc>(library, "GetPDBLen"));
  // Closed only after the last call, since the function pointers lead into the library's code.
  dlclose(library);
  return 0;
}
