// Lead bytes of the system's ANSI code page, as Windows reports them.
#include "platform/LeadByte.h"

#include <windows.h>

namespace kv {

bool IsLeadByte(unsigned char byte) {
  return IsDBCSLeadByte(byte) != 0;
}

}  // namespace kv
