// Reading the integers a user types into the wizard.
#include "wizard/NumberText.h"

#include "base/IntegerText.h"

namespace kv {

std::optional<int32_t> ParseInteger(std::string_view text, bool hex) {
  const IntegerRules rules{.leadingSpaces = true, .dollarHex = false, .hex = hex};
  const std::optional<int64_t> value = ReadInteger(text, rules);
  if (!value) return std::nullopt;
  return static_cast<int32_t>(*value);
}

}  // namespace kv
