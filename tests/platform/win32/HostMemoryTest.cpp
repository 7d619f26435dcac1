// Host texts from the host's memory manager, and none without its library.
#include <gtest/gtest.h>

#include <windows.h>

#include <malloc.h>

#include <cstdlib>
#include <cstring>

#include "model/BaseFunc.h"
#include "support/HostLibraries.h"

namespace kv {
namespace {

// The stand-in takes its blocks from the C runtime's malloc: _msize gives the size asked for,
// which also shows that the size reached it in EAX.
TEST(HostMemory, TextsComeFromTheMemoryManager) {
  char* text = AllocHostText("abc");
  ASSERT_NE(text, nullptr);
  EXPECT_NE(GetModuleHandleA("borlndmm.dll"), nullptr);
  EXPECT_EQ(_msize(text), 4u);
  EXPECT_EQ(std::memcmp(text, "abc", 4), 0);
  std::free(text);
}

TEST(HostMemoryNoHostLibraries, NoMemoryManagerGivesNoText) {
  KV_REQUIRE_NO_HOST_LIBRARIES();
  EXPECT_EQ(AllocHostText("abc"), nullptr);
  EXPECT_EQ(GetModuleHandleA("borlndmm.dll"), nullptr);
}

}  // namespace
}  // namespace kv
