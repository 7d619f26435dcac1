// How the driver object's answers name what failed.
#pragma once

#include <string>
#include <vector>

#include "hostlibs/kernel/Transaction.h"

namespace kv::kernel {

// Why a command's transaction failed: its result, with the NAK code or the line's error.
std::string FailureReason(const Outcome& outcome);
// `text`, then "; failed: " and the failures separated by "; " when there are any.
std::string WithFailures(std::string text, const std::vector<std::string>& failures);

}  // namespace kv::kernel
