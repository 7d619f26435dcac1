// Why a tag's value is not good, from what the driver said of the last scan: the failure of
// the request that serves the tag (time-out, NAK with its meaning, skipped), or polling off.
#pragma once

#include <string>
#include <vector>

#include "host/KernelTable.h"

namespace kvhost {

// One reason per tag, by index; empty where the scan text names none. `scanText` is the
// driver's answer to the scan ("...; failed: NAME (ADDRESS)[ and N more]: REASON; ...");
// `deviceStatus` its device status, which says whether the line is polled.
std::vector<std::string> TagReasons(const std::string& scanText, const std::string& deviceStatus,
                                    const std::vector<KvTagRecord>& tags);

// The kernel's failure text with each NAK code's meaning: "refused (NAK A: mode error, ...)".
std::string ExplainFailure(const std::string& text);

// The quality as shown, with its reason beside it: "good", "BAD: no reply (time-out)",
// "not read", "off: ...".
std::string QualityText(const KvTagRecord& tag, const std::string& reason);

}  // namespace kvhost
