// The checks a tag passes wherever it enters the host program: the grammar of names and
// addresses, and names unique within a channel.
#pragma once

#include <vector>

#include "config/Channel.h"

namespace kvhost {

// Throws Failure naming the tag's origin when its name or address is outside the grammar.
void CheckTag(const Tag& tag);
// CheckTag for each, and throws Failure naming the second origin of a name given twice.
void CheckTags(const std::vector<Tag>& tags);

}  // namespace kvhost
