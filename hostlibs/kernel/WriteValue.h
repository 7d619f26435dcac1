// Values a host program writes, given as text.
#pragma once

#include <optional>
#include <string>

namespace kv::kernel {

struct WriteValue {
  double number = 0;
  bool integral = true;  // no fraction: sent as an integer
};

// Decimal ("50", "-2", "12.5"), "0x" hexadecimal ("0x1F"), "true"/"on" (1) or "false"/"off"
// (0), with blanks around; none for anything else or a value beyond 32-bit integers.
std::optional<WriteValue> ParseWriteValue(const std::string& text);

// The value as short text: "50", "12.5".
std::string ValueText(double number);

}  // namespace kv::kernel
