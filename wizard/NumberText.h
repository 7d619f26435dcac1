// Integers typed by the user into the wizard.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace kv {

// Optional leading spaces, an optional sign, then decimal digits (hexadecimal ones when `hex`),
// in the signed 32-bit range. Anything else, the empty text included, gives no number.
std::optional<int32_t> ParseInteger(std::string_view text, bool hex = false);

}  // namespace kv
