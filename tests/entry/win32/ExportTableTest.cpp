// Tests of the export tables of the driver and the memory manager: their plain names alone.
#include <gtest/gtest.h>

#include <algorithm>

#include "ExpectedExports.h"
#include "support/HostLibraries.h"
#include "support/win32/LoadedLibrary.h"
#include "support/win32/PeExports.h"

namespace kv::test {
namespace {

std::vector<std::string> Sorted(std::vector<std::string> names) {
  std::sort(names.begin(), names.end());
  return names;
}

TEST(ExportTable, DriverExportsExactlyTheExpectedPlainNames) {
  const LoadedLibrary driver("Korvadine.dll");
  ASSERT_TRUE(driver.Loaded()) << "Korvadine.dll not on the DLL search path";
  const PeExports exports = ReadPeExports(driver.Path());
  EXPECT_EQ(exports.LibraryName, "Korvadine.dll");
  const std::vector<std::string> expected(std::begin(kExpectedExports), std::end(kExpectedExports));
  EXPECT_EQ(Sorted(exports.Names), Sorted(expected));
  EXPECT_EQ(exports.FunctionCount, exports.Names.size()) << "exports without a name";
}

// SysGetMem for the driver's texts, SysFreeMem for the host that frees them; nothing else.
TEST(ExportTable, MemoryManagerExportsSysGetMemAndSysFreeMem) {
  const LoadedLibrary manager("borlndmm.dll");
  ASSERT_TRUE(manager.Loaded()) << "borlndmm.dll not on the DLL search path";
  const PeExports exports = ReadPeExports(manager.Path());
  EXPECT_EQ(Sorted(exports.Names),
            (std::vector<std::string>{"@Borlndmm@SysFreeMem$qqrpv", "@Borlndmm@SysGetMem$qqri"}));
  EXPECT_EQ(exports.FunctionCount, 2u);
}

}  // namespace
}  // namespace kv::test
