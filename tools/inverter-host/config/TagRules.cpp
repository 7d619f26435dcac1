// The checks every tag passes where it enters the host program: its name and its address.
#include "config/TagRules.h"

#include <unordered_map>

#include "base/TagText.h"
#include "values/Failure.h"

namespace kvhost {

void CheckTag(const Tag& tag) {
  if (const std::string fault = kv::TagNameFault(tag.name); !fault.empty())
    throw Failure(tag.origin, "tag name '" + tag.name + "': " + fault);
  if (const std::string fault = kv::TagAddressFault(tag.address); !fault.empty())
    throw Failure(tag.origin, "tag " + tag.name + ": address '" + tag.address + "': " + fault);
}

void CheckTags(const std::vector<Tag>& tags) {
  std::unordered_map<std::string, const Tag*> seen;
  seen.reserve(tags.size());
  for (const Tag& tag : tags) {
    CheckTag(tag);
    const auto [first, inserted] = seen.emplace(tag.name, &tag);
    if (!inserted)
      throw Failure(tag.origin, "tag name '" + tag.name + "' given twice (first at " +
                                    first->second->origin + ")");
  }
}

}  // namespace kvhost
