// The holder of a device's lock as the system's lock list names it.
#include <gtest/gtest.h>

#include <string>

#include "line/posix/PortHolder.h"

namespace kv {
namespace {

// Feeds text in the layout of Linux's /proc/locks to the parser, so no real lock is needed, and
// then asks the live lookup about two device paths. A process id means a granted lock on exactly
// that file, and 0 means no holder could be named.
TEST(PortHolder, FindsTheGrantedLockOnTheFile) {
  // Written "00:19:6" in the list: the two device numbers in hex, the inode in decimal.
  const LockedFile pts{0x00, 0x19, 6};
  struct Case {
    const char* name;
    std::string locks;
    int32_t holder;
  };
  const Case cases[] = {
      {"the file's lock", "1: FLOCK  ADVISORY  WRITE 4321 00:19:6 0 EOF\n", 4321},
      {"after others",
       "1: POSIX  ADVISORY  WRITE 100 fd:01:6 0 EOF\n"
       "2: FLOCK  ADVISORY  WRITE 200 00:19:7 0 EOF\n"
       "3: FLOCK  ADVISORY  WRITE 300 00:19:6 0 EOF\n",
       300},
      {"a waiter is no holder",
       "1: FLOCK  ADVISORY  WRITE 300 00:19:60 0 EOF\n"
       "1: -> FLOCK  ADVISORY  WRITE 400 00:19:6 0 EOF\n",
       0},
      {"an open file description's lock names no process",
       "1: OFDLCK ADVISORY  WRITE -1 00:19:6 0 EOF\n", 0},
      {"another file system", "1: FLOCK  ADVISORY  WRITE 500 01:19:6 0 EOF\n", 0},
      {"no lock", "", 0},
      {"not a lock list", "garbage\n\n1: FLOCK\n1: FLOCK ADVISORY WRITE x 00:19:6\n", 0},
      {"a file field with more", "1: FLOCK  ADVISORY  WRITE 600 00:19:6x 0 EOF\n", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(LockHolderIn(c.locks, pts), c.holder);
  }
  // Hex letters in the device numbers and an inode too large for 32 bits must both survive
  // parsing.
  EXPECT_EQ(LockHolderIn("1: FLOCK  ADVISORY  WRITE 700 fd:0a:123456789012 0 EOF\n",
                         {0xfd, 0x0a, 123456789012ULL}),
            700);
}

TEST(PortHolder, NamesNoHolderOfAFileNobodyLocked) {
  // An unlocked file and a path that does not exist both give an empty text, not an error.
  EXPECT_EQ(HolderOf("/dev/null"), "");
  EXPECT_EQ(HolderOf("/dev/korvadine-none"), "");
}

}  // namespace
}  // namespace kv
