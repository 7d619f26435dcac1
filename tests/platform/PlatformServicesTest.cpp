// Library loading, critical sections and thread identifiers of the platform layer.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "host/Kernel.h"
#include "platform/Library.h"
#include "platform/Lock.h"
#include "platform/Thread.h"
#include "support/HostLibraries.h"
#include "support/Worker.h"
#include "support/standin-kernel/KernelScript.h"

namespace kv {
namespace {

// Exercises three services of the platform layer on their own: finding libraries and their entries
// by name, a critical section its owner can enter again, and thread identifiers. The loading tests
// check null arguments and unknown names beside the working case. The lock and identifier tests
// run real threads, and a lock that is not fully released would show as a join that never returns.
TEST(LibraryLoading, FindsTheKernelByItsWindowsNameAndItsEntries) {
  void* library = LoadLibraryByName(kKernelLibrary);
  ASSERT_NE(library, nullptr);
  EXPECT_NE(LibraryEntry(library, "GetKernel"), nullptr);
  EXPECT_NE(LibraryEntry(library, standin::kControlEntry), nullptr);
  EXPECT_EQ(LibraryEntry(library, "NoSuchEntry"), nullptr);
  EXPECT_EQ(LibraryEntry(library, nullptr), nullptr);
  EXPECT_EQ(LibraryEntry(nullptr, "GetKernel"), nullptr);
  UnloadLibrary(library);
  UnloadLibrary(nullptr);
}

TEST(LibraryLoading, RefusesMissingAndEmptyNames) {
  for (const char* name : {"Missing.dll", ""}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(LoadLibraryByName(name), nullptr);
  }
  EXPECT_EQ(LoadLibraryByName(nullptr), nullptr);
}

TEST(LibraryLoading, FindsNoKernelNoHostLibraries) {
  KV_REQUIRE_NO_HOST_LIBRARIES();
  EXPECT_EQ(LoadLibraryByName(kKernelLibrary), nullptr);
}

TEST(CriticalSection, OwnerMayEnterAgainAndOthersGetInAfterTheLastLeave) {
  CriticalSection section;
  section.Enter();
  { ScopedLock again(section); }
  section.Leave();
  std::atomic<bool> entered{false};
  std::thread other([&] {
    ScopedLock guard(section);
    entered = true;
  });
  other.join();
  EXPECT_TRUE(entered);
}

TEST(CriticalSection, KeepsOtherThreadsOut) {
  CriticalSection section;
  int counter = 0;
  auto add = [&] {
    for (int i = 0; i < 10000; ++i) {
      ScopedLock guard(section);
      // The counter is a plain int, so only the section keeps the two threads' increments from
      // being lost: 2 * 10000 must give exactly 20000.
      ++counter;
    }
  };
  std::thread a(add);
  std::thread b(add);
  a.join();
  b.join();
  EXPECT_EQ(counter, 20000);
}

TEST(ThreadIdentifier, IsStableOnAThreadAndDistinctBetweenLiveThreads) {
  const uint32_t mine = CurrentThreadId();
  EXPECT_EQ(CurrentThreadId(), mine);
  // Both workers stay alive until the test ends. A system may give a finished thread's identifier
  // to a new one, so identifiers are only comparable between live threads.
  test::Worker a;
  test::Worker b;
  const uint32_t first = a.Run([] { return CurrentThreadId(); });
  const uint32_t second = b.Run([] { return CurrentThreadId(); });
  EXPECT_NE(first, mine);
  EXPECT_NE(second, mine);
  EXPECT_NE(first, second);
  EXPECT_EQ(a.Run([] { return CurrentThreadId(); }), first);
}

}  // namespace
}  // namespace kv
