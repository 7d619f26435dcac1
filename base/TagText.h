// The grammar of tag names and addresses, as the host's files, commands and the kernel's
// project reader take them.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kv {

// The table's texts hold this many bytes.
constexpr size_t kTagTextMax = 63;

// Why `name` cannot be a tag name; empty when it can. A name is 1 to 63 bytes of printable
// characters (UTF-8 above U+009F allowed) without blanks, '=', '#', ';', '[' or ']'.
std::string TagNameFault(std::string_view name);

// Why `address` cannot be a tag address; empty when it can. An address is an item name
// (letters and '_'), optionally a device entry and ':', then levels separated by '.' of
// letters, digits, '$', '+' and '-'; at most 63 bytes.
std::string TagAddressFault(std::string_view address);

}  // namespace kv
