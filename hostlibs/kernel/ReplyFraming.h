// How the replies on a line are framed: the bytes that open a frame, its terminator, where a
// frame names its station and where a refusal carries its code.
#pragma once

#include <cstddef>
#include <string>

namespace kv::kernel {

struct ReplyFraming {
  std::string frameStarts;  // any of these opens a frame; bytes ahead of it are noise
  char terminator;          // closes a frame
  size_t stationAt;         // offset of the station digits in requests and replies
  size_t stationLength;
  char refusalStart;     // the frame start of a refusal
  size_t refusalCodeAt;  // offset of a refusal's error code
};

// The inverters' computer link: STX, ACK or NAK, the station in two hexadecimal digits, CR.
inline const ReplyFraming kComputerLinkFraming{
    std::string("\x02\x06\x15", 3), '\r', 1, 2, '\x15', 3};

}  // namespace kv::kernel
