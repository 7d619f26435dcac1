// The trend file: every value read, one CSV row each, with its time stamp.
#pragma once

#include <cstdio>
#include <map>
#include <mutex>
#include <string>

#include "ChannelRunner.h"

namespace kvhost {

class Trend {
 public:
  explicit Trend(const std::string& path);  // throws Failure naming the file
  ~Trend();
  Trend(const Trend&) = delete;
  Trend& operator=(const Trend&) = delete;

  // Rows for the tags whose value was read since the last record.
  void Record(const ScanSnapshot& snapshot);

 private:
  std::string path_;
  std::FILE* file_;
  std::mutex mutex_;
  std::map<std::pair<int32_t, std::string>, int64_t> lastStamp_;
};

}  // namespace kvhost
