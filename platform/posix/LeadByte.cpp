// Code page 936: lead bytes 0x81 to 0xFE start a two-byte character.
#include "platform/LeadByte.h"

namespace kv {

bool IsLeadByte(unsigned char byte) {
  return byte >= 0x81 && byte <= 0xFE;
}

}  // namespace kv
