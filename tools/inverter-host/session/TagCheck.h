// A channel's tags judged by the driver before they are saved: the driver started once on a
// trial line with the channel's block and tags, and freed again.
#pragma once

#include <string>
#include <vector>

#include "config/Channel.h"
#include "libraries/DriverLibrary.h"
#include "libraries/Kernel.h"

namespace kvhost {

struct TagRefusal {
  Tag tag;
  std::string reason;  // the kernel's reason, empty when it gives none
};

class TagCheck {
 public:
  TagCheck(const DriverLibrary& driver, const Kernel& kernel) : driver_(driver), kernel_(kernel) {}

  // The tags of `channel` the driver refuses. Throws Failure when the driver does not start.
  std::vector<TagRefusal> Refused(const Channel& channel) const;

 private:
  const DriverLibrary& driver_;
  const Kernel& kernel_;
};

// "tag NAME: address 'ADDRESS' refused by the driver: REASON"
std::string DescribeRefusal(const TagRefusal& refusal);

}  // namespace kvhost
