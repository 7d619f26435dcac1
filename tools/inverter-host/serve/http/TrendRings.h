// The recent trend of each numeric tag: a bounded ring of (time, value) per tag, in memory.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "serve/gateway/GatewayView.h"

namespace kvhost {

struct TrendPoint {
  int64_t ms;    // time stamp of the value, ms since 1970
  double value;  // in the tag's unit
};

class TrendRings {
 public:
  // At most `points` per tag, none older than `spanMs` behind the newest.
  TrendRings(size_t points, int64_t spanMs) : points_(points), spanMs_(spanMs) {}

  // Adds each trended tag's value when its time stamp is new and its quality good.
  void Take(const GatewayView& view);
  std::vector<TrendPoint> Points(int32_t channel, const std::string& tag) const;
  bool Has(int32_t channel, const std::string& tag) const;

 private:
  const size_t points_;
  const int64_t spanMs_;
  mutable std::mutex mutex_;
  std::map<std::pair<int32_t, std::string>, std::deque<TrendPoint>> rings_;
};

}  // namespace kvhost
