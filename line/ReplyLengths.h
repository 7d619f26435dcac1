// What a line expects of a reply: as many bytes as the last reply to the same request had, by
// the time the last few took, and the time bytes take on the line. Both forms of the serial line
// wake once for a reply they expect, and wait for the rest of a begun reply in one go.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>

#include "line/ReplyTiming.h"
#include "line/SerialSettings.h"

namespace kv {

// The length of the last reply to each request written, through its terminator, and when the
// replies to it end.
class ReplyLengths {
 public:
  // The most requests kept; one more begins the list anew.
  static constexpr size_t kMaxRequests = 256;

  ReplyLengths() = default;
  // Not copied: the record found points into the list.
  ReplyLengths(const ReplyLengths&) = delete;
  ReplyLengths& operator=(const ReplyLengths&) = delete;

  // The request is looked up once, here; the calls below use what was found.
  void Wrote(const std::string& request) {
    request_ = request;
    const auto known = lengths_.find(request_);
    current_ = known == lengths_.end() ? nullptr : &known->second;
  }
  // The length of the last reply to the request last written; 0 when none is known.
  size_t Expected() const { return current_ ? current_->length : 0; }
  // When the reply to the request last written ends, in microseconds after it; 0 when unknown.
  int64_t LearnedUs() const { return current_ ? current_->timing.LearnedUs() : 0; }
  // A reply of `length` bytes to the request last written, ended `endUs` after it (0: not
  // timed); `wholeAtWake` when the learned wake-up found it whole.
  void Replied(size_t length, int64_t endUs = 0, bool wholeAtWake = false, int64_t stepUs = 0) {
    if (!current_) {
      if (lengths_.size() >= kMaxRequests) lengths_.clear();
      current_ = &lengths_[request_];
    }
    current_->length = length;
    if (endUs > 0) current_->timing.Ended(endUs, wholeAtWake, stepUs);
  }

 private:
  struct Record {
    size_t length = 0;
    ReplyTiming timing;
  };

  std::string request_;
  std::unordered_map<std::string, Record> lengths_;
  Record* current_ = nullptr;  // the request last written's, in lengths_; none before its reply
};

// The rest of one reply to wait for, after `got` bytes of it: what the expected length lacks,
// as long as each wait for it brought more; 0 once nothing is expected.
class ReplyRest {
 public:
  explicit ReplyRest(size_t expected) : expected_(expected) {}
  size_t After(size_t got) {
    if (got <= waitedAt_ || got >= expected_) return 0;
    waitedAt_ = got;
    return expected_ - got;
  }

 private:
  size_t expected_;
  size_t waitedAt_ = 0;  // the bytes in when the last wait for the rest began
};

// One character's time at `settings`, start bit included, in microseconds.
inline uint32_t CharacterUs(const SerialSettings& settings) {
  const uint32_t bits =
      1U + settings.dataBits + (settings.parity == SerialParity::None ? 0 : 1) + settings.stopBits;
  const uint32_t baud = settings.baud ? settings.baud : 1;
  return (bits * 1000000U + baud - 1) / baud;
}

// The time `count` more characters take on the line, with room for two more and a late wake-up,
// in ms.
inline int64_t ArrivalMs(size_t count, uint32_t characterUs) {
  constexpr int64_t kSlackMs = 2;
  const int64_t us = static_cast<int64_t>(count + 2) * characterUs;
  return (us + 999) / 1000 + kSlackMs;
}

}  // namespace kv
