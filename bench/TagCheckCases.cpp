// The tag check of single addresses: with a device part, on the default device, a status bit,
// a link-status tag and an address outside the item's levels.
#include <memory>

#include "bench/Cases.h"
#include "bench/KernelCalls.h"

namespace kv::bench {
namespace {

class TagCheck final : public Case {
 public:
  TagCheck(IDrEvent* event, const char* address, bool valid)
      : event_(event), tag_(address), expected_(valid) {}
  void Run() override {
    tag_.Reset();
    valid_ = kFalse16;
    answer_ = event_->CheckTag(&tag_, &valid_);
  }
  std::string Fault() const override {
    const bool passed = answer_ == 0 && IsTrue(valid_);
    if (passed == expected_) return {};
    return expected_ ? "tag refused" : "tag passed";
  }

 private:
  IDrEvent* event_;
  LeanTag tag_;
  bool expected_;
  int32_t answer_ = 1;
  Bool16 valid_ = kFalse16;
};

struct Address {
  const char* text;
  bool valid;
};

constexpr Address kAddresses[] = {
    {"FRE_OUTPUT3:0", true}, {"FRE_OUTPUT0", true},    {"STS3:7", true},
    {"COMMLINK", true},      {"FRE_OUTPUT3:9", false},
};

}  // namespace

std::vector<CaseEntry> TagCheckCases() {
  std::vector<CaseEntry> cases;
  for (const Address& address : kAddresses)
    cases.push_back({std::string("CheckTag/") + address.text, [address](IDrEvent* event) {
                       return std::make_unique<TagCheck>(event, address.text, address.valid);
                     }});
  return cases;
}

}  // namespace kv::bench
