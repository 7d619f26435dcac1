// Why a tag's value is not good, from what the driver said of the last scan: the failure of
// the request that serves the tag (time-out, NAK with its meaning, skipped), or polling off.
#pragma once

#include <cstring>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "host/KernelTable.h"

namespace kvhost {

// The kernel's own reason for a tag's quality, where its table records one (a field appended
// to the record by later kernels); empty otherwise.
template <typename Record, typename = void>
struct HasKernelReason : std::false_type {};
template <typename Record>
struct HasKernelReason<Record, std::void_t<decltype(std::declval<const Record&>().reason)>>
    : std::true_type {};
template <typename Record>
std::string KernelReason(const Record& tag) {
  if constexpr (HasKernelReason<Record>::value)
    return std::string(tag.reason, strnlen(tag.reason, sizeof tag.reason));
  else
    return {};
}

// One reason per tag, by index: the kernel's own where it gives one, otherwise the one the scan
// text names, empty where there is none. `scanText` is the driver's answer to the scan
// ("...; failed: NAME (ADDRESS)[ and N more]: REASON; ..."); `deviceStatus` its device
// status, which says whether the line is polled.
std::vector<std::string> TagReasons(const std::string& scanText, const std::string& deviceStatus,
                                    const std::vector<KvTagRecord>& tags);

// The kernel's failure text with each NAK code's meaning: "refused (NAK A: mode error, ...)".
std::string ExplainFailure(const std::string& text);

// The quality as shown, with its reason beside it: "good", "BAD: no reply (time-out)",
// "not read", "off: ...".
std::string QualityText(const KvTagRecord& tag, const std::string& reason);

}  // namespace kvhost
