// Reading the calls a host double recorded.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kv::test {

// The recorded calls that start with `prefix`, in their order.
inline std::vector<std::string> CallsStartingWith(const std::vector<std::string>& calls,
                                                  std::string_view prefix) {
  std::vector<std::string> found;
  for (const std::string& call : calls)
    if (call.compare(0, prefix.size(), prefix) == 0) found.push_back(call);
  return found;
}

inline bool WasCalled(const std::vector<std::string>& calls, std::string_view prefix) {
  return !CallsStartingWith(calls, prefix).empty();
}

}  // namespace kv::test
