// The measured operations, each a call sequence of the kernel on the driver's sink.
#include "bench/Cases.h"

namespace kv::bench {

std::vector<CaseEntry> AllCases() {
  std::vector<CaseEntry> all;
  for (auto group : {TransactionCases, TagCheckCases, SetupCases})
    for (CaseEntry& entry : group()) all.push_back(std::move(entry));
  return all;
}

}  // namespace kv::bench
