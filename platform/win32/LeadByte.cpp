#include "platform/LeadByte.h"

#include <windows.h>

namespace kv {

bool IsLeadByte(unsigned char byte) {
  return IsDBCSLeadByte(byte) != 0;
}

}  // namespace kv
