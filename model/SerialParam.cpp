// The default serial settings, and the port name a parameter block holds.
#include "model/SerialParam.h"

#include <cstring>

#include "base/CountedText.h"

namespace kv {

const TSerialParam DefaultSerialParam = {
    {4, {'C', 'O', 'M', '1'}},
    {8, 4, 0, 0, 4},
};

std::string PortNameOf(const TPDB& block) {
  TSerialParam head;
  std::memcpy(&head, block.CommSettings, sizeof head);
  return ReadCounted(head.PortName);
}

}  // namespace kv
