// Texts as JSON strings.
#include "values/JsonText.h"

#include "values/Printf.h"

namespace kvhost {

// Builds a JSON string literal byte by byte, escaping only what needs it.
std::string JsonString(const std::string& text) {
  std::string json = "\"";
  for (const char c : text) {
    // As a signed char, UTF-8 bytes from 0x80 up would be negative and pass the < 0x20 test;
    // unsigned, they are copied unchanged.
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\')
      json += std::string("\\") + c;
    else if (byte < 0x20 || byte == 0x7F)
      json += Printf("\\u%04x", static_cast<unsigned>(byte));
    else
      json += c;
  }
  return json + "\"";
}

}  // namespace kvhost
