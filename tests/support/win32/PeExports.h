// Reads the export table of a 32-bit PE file straight from the file.
#pragma once

#include <string>
#include <vector>

namespace kv::test {

struct PeExports {
  std::string LibraryName;         // the name recorded in the export directory
  std::vector<std::string> Names;  // exported names, in the table's order
  unsigned FunctionCount = 0;      // exported functions, named or not
};

// Throws std::runtime_error when the file is not a well-formed 32-bit PE file.
PeExports ReadPeExports(const std::string& path);

}  // namespace kv::test
