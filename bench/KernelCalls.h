// The kernel's calls on the sink, through the IDrEvent slots, and the frames it receives.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "bench/LeanHost.h"
#include "host/DrEvent.h"

namespace kv::bench {

inline bool IsTrue(Bool16 flag) {
  return flag != 0;
}

// The address of entry `entry`'s item: "FRE_OUTPUT3:0".
std::string AddressOf(std::string_view item, int32_t entry, int32_t sub);

// A reply as the kernel hands it over: one byte per code unit.
class ReplyText {
 public:
  explicit ReplyText(std::string_view bytes);
  ~ReplyText();
  ReplyText(const ReplyText&) = delete;
  ReplyText& operator=(const ReplyText&) = delete;
  Bstr Get() const { return text_; }

 private:
  Bstr text_;
};

// STX, station, data, ETX, sum check, CR.
std::string ReadReply(int32_t station, std::string_view data);
// ACK, station, CR.
std::string WriteAcknowledgement(int32_t station);

// A tag the sink has checked; false when it refused it.
bool CheckedTag(IDrEvent* event, LeanTag& tag);

}  // namespace kv::bench
