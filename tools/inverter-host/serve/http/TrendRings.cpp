// Trend rings: values taken in after each scan, the oldest dropped.
#include "serve/http/TrendRings.h"

#include "serve/http/TagUnits.h"

namespace kvhost {

// Collects good values of trended tags from each view into one ring per channel and tag name, and
// hands out copies, so that readers hold the mutex only while copying.
void TrendRings::Take(const GatewayView& view) {
  std::lock_guard lock(mutex_);
  for (const GatewayChannel& channel : view.channels)
    for (const KvTagRecord& record : channel.tags) {
      if (!Trended(record) || record.quality != KV_QUALITY_GOOD || record.timeStamp == 0) continue;
      std::deque<TrendPoint>& ring = rings_[{channel.number, record.name}];
      // A value not read anew since the last view is skipped, which keeps time stamps strictly
      // rising.
      if (!ring.empty() && ring.back().ms >= record.timeStamp) continue;
      ring.push_back({record.timeStamp, record.value / UnitOf(record).divisor});
      // With a span of 60000 and a newest stamp of 100000, points before 40000 go.
      while (ring.size() > points_ || ring.front().ms < record.timeStamp - spanMs_)
        ring.pop_front();
    }
}

std::vector<TrendPoint> TrendRings::Points(int32_t channel, const std::string& tag) const {
  std::lock_guard lock(mutex_);
  const auto found = rings_.find({channel, tag});
  if (found == rings_.end()) return {};
  return {found->second.begin(), found->second.end()};
}

bool TrendRings::Has(int32_t channel, const std::string& tag) const {
  std::lock_guard lock(mutex_);
  return rings_.count({channel, tag}) != 0;
}

}  // namespace kvhost
