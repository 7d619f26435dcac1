// The byte line the kernel talks to the inverters over: a request out, its reply in through a
// terminator by a deadline counted from the end of the request. The serial line implements it,
// and so does the tests' scripted line; failures throw kv::Error with the system's reason.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "line/SerialSettings.h"

namespace kv {

class Line {
 public:
  virtual ~Line() = default;

  // Discards what was received and not yet read, including bytes kept after a terminator.
  virtual void DropInput() = 0;
  // Sends `frame` and returns once it has left; the reply deadline counts from then.
  virtual void Write(const std::string& frame) = 0;
  // Appends received bytes to `reply` up to and including `terminator`; stops without it
  // `timeoutMs` after the end of the last Write. Bytes after the terminator are kept for the
  // next read. True when the terminator came.
  virtual bool ReadUntil(char terminator, uint32_t timeoutMs, std::string& reply) = 0;
  // The line in messages: "COM1 (/dev/pts/3)".
  virtual std::string Name() const = 0;
};

// Opens a line by port name, the device it maps to and its settings; throws kv::Error naming
// the port and the reason. Closing is the line's destruction.
class LineOpener {
 public:
  virtual ~LineOpener() = default;
  virtual std::unique_ptr<Line> Open(const std::string& port, const std::string& device,
                                     const SerialSettings& settings) = 0;
};

}  // namespace kv
