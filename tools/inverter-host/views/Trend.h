// The trend file: one CSV row per scan of a channel, one column per tag read (its unit in the
// header), values scaled to that unit, the bad values' reasons and the writes since the last
// row; time stamps in order.
#pragma once

#include <cstdio>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "config/Channel.h"
#include "session/ChannelRunner.h"

namespace kvhost {

class Trend {
 public:
  // Channel i of `channels` is the run's channel i + 1. Throws Failure naming the file.
  Trend(const std::string& path, const std::vector<Channel>& channels);
  ~Trend();
  Trend(const Trend&) = delete;
  Trend& operator=(const Trend&) = delete;

  void Record(const ScanSnapshot& snapshot);

 private:
  struct Column {
    int32_t channel;
    std::string tag;
  };
  struct WriteSeen {
    int32_t state = 0;
    int64_t time = 0;
  };

  std::string Writes(const ScanSnapshot& snapshot);

  std::string path_;
  std::FILE* file_;
  std::mutex mutex_;
  std::vector<Column> columns_;
  int64_t lastTime_ = 0;
  std::map<std::pair<int32_t, std::string>, WriteSeen> writes_;
};

}  // namespace kvhost
