// Who holds a serial device: the process whose lock the system lists on the device's file.
#pragma once

#include <cstdint>
#include <string>

namespace kv {

// A file as /proc/locks names it: its file system's device numbers and its inode.
struct LockedFile {
  uint32_t major;
  uint32_t minor;
  uint64_t inode;
};

// The pid of the first granted lock that `locks` (the text of /proc/locks) lists on `file`; 0
// when it lists none.
int32_t LockHolderIn(const std::string& locks, const LockedFile& file);

// " (pid 1234, inverter-host)" for the process holding a lock on the file `path`, or "" when
// the system does not tell. Reads a bounded part of /proc.
std::string HolderOf(const std::string& path);

}  // namespace kv
