// Reading the registry editor's export form: a header line ("REGEDIT4" or "Windows Registry
// Editor Version 5.00"), keys in brackets, "Name"="text" (or @= for the default value) with
// escaped backslashes and quotes, dword: and hex: values; hex(N): values whose type N is 1 or 2
// are strings. Version 5 files come in UTF-16 with a byte order mark; other files are read as
// 8-bit texts of code page 936. A later value of the same name wins; "Name"=- deletes it.
#include "RegistryFile.h"

#include <optional>
#include <string_view>
#include <vector>

#include "base/AsciiCase.h"
#include "base/IntegerText.h"
#include "platform/CodePage.h"
#include "platform/LeadByte.h"

namespace kv {
namespace {

constexpr std::string_view kHeader4 = "REGEDIT4";
constexpr std::string_view kHeader5 = "Windows Registry Editor Version 5.00";

struct FileText {
  std::string text;
  bool unicode = false;
};

struct ValueLine {
  std::string name;
  std::string_view value;
};

std::string WideBytesToAnsi(std::string_view bytes) {
  WideText wide(bytes.size() / 2, OleChar{0});
  for (size_t i = 0; i < wide.size(); ++i)
    wide[i] = static_cast<OleChar>(static_cast<unsigned char>(bytes[2 * i]) |
                                   static_cast<unsigned char>(bytes[2 * i + 1]) << 8);
  return WideToAnsi(wide);
}

FileText Decode(const std::string& bytes) {
  if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
      static_cast<unsigned char>(bytes[1]) == 0xFE)
    return {WideBytesToAnsi(std::string_view(bytes).substr(2)), true};
  return {bytes, false};
}

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r';
}

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// Letters compare without regard to case; the bytes of a two-byte character stay as they are.
std::string FoldCase(std::string_view text) {
  return UpperAscii(text, IsLeadByte);
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && FoldCase(text.substr(0, prefix.size())) == prefix;
}

// The quoted text that starts at text[pos]; pos moves past its closing quote.
std::optional<std::string> Quoted(std::string_view text, size_t& pos) {
  std::string out;
  for (size_t i = pos + 1; i < text.size(); ++i) {
    const char c = text[i];
    if (IsLeadByte(static_cast<unsigned char>(c)) && i + 1 < text.size()) {
      out += c;
      out += text[++i];
    } else if (c == '"') {
      pos = i + 1;
      return out;
    } else if (c == '\\' && i + 1 < text.size()) {
      out += text[++i];
    } else {
      out += c;
    }
  }
  return std::nullopt;
}

std::optional<ValueLine> SplitValueLine(std::string_view line) {
  ValueLine result;
  size_t pos = 0;
  if (line.empty()) return std::nullopt;
  if (line.front() == '@') {
    pos = 1;
  } else if (line.front() == '"') {
    auto name = Quoted(line, pos);
    if (!name) return std::nullopt;
    result.name = std::move(*name);
  } else {
    return std::nullopt;
  }
  const std::string_view rest = Trim(line.substr(pos));
  if (rest.empty() || rest.front() != '=') return std::nullopt;
  result.value = Trim(rest.substr(1));
  return result;
}

bool ContinuesOnNextLine(std::string_view line) {
  if (line.empty() || line.back() != '\\') return false;
  const auto split = SplitValueLine(line);
  return split && StartsWithNoCase(split->value, "HEX");
}

// Lines without their blanks; a hex list ending in "\" goes on on the next line.
std::vector<std::string> LogicalLines(const std::string& text) {
  std::vector<std::string> lines;
  std::string pending;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    pending += Trim(std::string_view(text).substr(start, end - start));
    if (ContinuesOnNextLine(pending)) {
      pending.pop_back();
    } else {
      lines.push_back(std::move(pending));
      pending.clear();
    }
    start = end + 1;
  }
  if (!pending.empty()) lines.push_back(std::move(pending));
  return lines;
}

std::optional<std::string> HexBytes(std::string_view list) {
  std::string bytes;
  if (Trim(list).empty()) return bytes;
  while (true) {
    const size_t comma = list.find(',');
    const std::string_view item = Trim(list.substr(0, comma));
    constexpr IntegerRules kByte{
        .sign = false, .dollarHex = false, .hex = true, .maxDigits = 2, .min = 0, .max = 255};
    const std::optional<int64_t> value = ReadInteger(item, kByte);
    if (!value) return std::nullopt;
    bytes += static_cast<char>(*value);
    if (comma == std::string_view::npos) return bytes;
    list.remove_prefix(comma + 1);
  }
}

// hex(1) and hex(2) carry strings (the second with unexpanded variables), every other hex
// type something else.
std::optional<RegistryValue> TypedHexValue(std::string_view value, bool unicode) {
  const size_t close = value.find(')');
  if (close == std::string_view::npos || close + 1 >= value.size() || value[close + 1] != ':')
    return std::nullopt;
  const std::string_view type = Trim(value.substr(4, close - 4));
  auto bytes = HexBytes(value.substr(close + 2));
  if (!bytes) return std::nullopt;
  if (type != "1" && type != "2") return RegistryValue{RegistryOther, {}};
  std::string text = unicode ? WideBytesToAnsi(*bytes) : *bytes;
  text.resize(text.find('\0') == std::string::npos ? text.size() : text.find('\0'));
  return RegistryValue{RegistryString, std::move(text)};
}

std::optional<RegistryValue> ParseValue(std::string_view value, bool unicode) {
  if (value == "-") return RegistryValue{};
  if (!value.empty() && value.front() == '"') {
    size_t pos = 0;
    auto text = Quoted(value, pos);
    if (!text || !Trim(value.substr(pos)).empty()) return std::nullopt;
    return RegistryValue{RegistryString, std::move(*text)};
  }
  if (StartsWithNoCase(value, "DWORD:") || StartsWithNoCase(value, "HEX:"))
    return RegistryValue{RegistryOther, {}};
  if (StartsWithNoCase(value, "HEX(")) return TypedHexValue(value, unicode);
  return std::nullopt;
}

// The key a bracket line opens, folded; "[-...]" deletes a key and opens none.
std::optional<std::string> KeyOf(std::string_view line) {
  const size_t close = line.rfind(']');
  if (close == std::string_view::npos || close < 1) return std::nullopt;
  const std::string_view key = line.substr(1, close - 1);
  if (!key.empty() && key.front() == '-') return std::nullopt;
  return FoldCase(key);
}

}  // namespace

RegistryValue FindRegistryValue(const std::string& fileBytes, const std::string& fullKey,
                                const std::string& name) {
  const FileText file = Decode(fileBytes);
  const std::vector<std::string> lines = LogicalLines(file.text);
  size_t i = 0;
  while (i < lines.size() && lines[i].empty()) ++i;
  if (i == lines.size() || (lines[i] != kHeader4 && lines[i] != kHeader5)) return {};

  const std::string wantedKey = FoldCase(fullKey);
  const std::string wantedName = FoldCase(name);
  bool inKey = false;
  RegistryValue found;
  for (++i; i < lines.size(); ++i) {
    const std::string_view line = lines[i];
    if (line.empty() || line.front() == ';') continue;
    if (line.front() == '[') {
      const auto key = KeyOf(line);
      inKey = key && *key == wantedKey;
      continue;
    }
    if (!inKey) continue;
    const auto split = SplitValueLine(line);
    if (!split || FoldCase(split->name) != wantedName) continue;
    if (auto value = ParseValue(split->value, file.unicode)) found = std::move(*value);
  }
  return found;
}

}  // namespace kv
