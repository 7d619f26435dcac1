// The refusal codes that end a write, with their meaning and mend.
#include "hostlibs/kernel/WriteOutcome.h"

#include <cstdio>

namespace kv::kernel {
namespace {

struct RefusalCode {
  char code;
  const char* meaning;
};

// The inverters' error codes for a request they understood and will not carry out.
constexpr RefusalCode kRefusals[] = {
    {'A',
     "the inverter is not in computer-link operation; write MODE = 0 first, or set Pr.79 = 0 "
     "and Pr.340 = 1"},
    {'B', "the inverter does not know the instruction"},
    {'C', "the value is outside what the inverter accepts"},
};

}  // namespace

std::string RefusalMeaning(char nakCode) {
  for (const RefusalCode& refusal : kRefusals)
    if (refusal.code == nakCode) return refusal.meaning;
  return "";
}

bool EndsWrite(const Outcome& outcome) {
  if (outcome.result == Result::kGood) return true;
  return outcome.result == Result::kRefused && !RefusalMeaning(outcome.last.nakCode).empty();
}

std::string ExpiryText(int64_t expiryMs) {
  char seconds[32];
  if (expiryMs % 1000 == 0)
    std::snprintf(seconds, sizeof seconds, "%lld", static_cast<long long>(expiryMs / 1000));
  else
    std::snprintf(seconds, sizeof seconds, "%.1f", static_cast<double>(expiryMs) / 1000.0);
  return std::string("expired: not sent within ") + seconds + " s";
}

}  // namespace kv::kernel
