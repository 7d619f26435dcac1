// The measured operations: each is one call sequence of the kernel on the driver's sink, with
// the host's objects made beforehand.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/DrEvent.h"

namespace kv::bench {

class Case {
 public:
  virtual ~Case() = default;
  // Whether the host's objects must be brought back before each operation.
  virtual bool NeedsReset() const { return false; }
  // Brings them back; not measured.
  virtual void Reset() {}
  virtual void Run() = 0;
  // What is wrong with the outcome of the last Run; empty when it is what the driver owes.
  virtual std::string Fault() const = 0;
  // Tags handled per operation.
  virtual int64_t Tags() const { return 1; }
};

struct CaseEntry {
  std::string name;
  std::function<std::unique_ptr<Case>(IDrEvent*)> make;
};

// Every case, in the order they are reported.
std::vector<CaseEntry> AllCases();
std::vector<CaseEntry> TransactionCases();
std::vector<CaseEntry> TagCheckCases();
std::vector<CaseEntry> SetupCases();

}  // namespace kv::bench
