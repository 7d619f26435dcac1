// The inverter types by the names the driver's document gives them (UTF-8) and in English, for
// the texts the host side shows in place of the driver's.
#pragma once

#include <string>
#include <string_view>

namespace kv {

struct TypeName {
  std::string_view driver;   // as the document names the type, UTF-8
  std::string_view series;   // as a person states it in a configuration ("E500")
  std::string_view english;  // as the host side shows it
};

inline constexpr TypeName kTypeNames[] = {
    {"\xE4\xB8\x89\xE8\x8F\xB1"
     "A500\xE7\xB3\xBB\xE5\x88\x97",
     "A500", "Mitsubishi A500 series"},
    {"\xE4\xB8\x89\xE8\x8F\xB1"
     "E500\xE7\xB3\xBB\xE5\x88\x97",
     "E500", "Mitsubishi E500 series"},
    {"\xE4\xB8\x89\xE8\x8F\xB1"
     "F500\xE7\xB3\xBB\xE5\x88\x97",
     "F500", "Mitsubishi F500 series"},
};

// The driver's name of the inverters as a whole, and the host side's.
inline constexpr std::string_view kDriverDeviceName =
    "\xE4\xB8\x89\xE8\x8F\xB1\xE5\x8F\x98\xE9\xA2\x91\xE5\x99\xA8";
inline constexpr std::string_view kEnglishDeviceName = "Mitsubishi inverters";

// The English name of the type the driver names `driver`; the driver's own name for a type
// this table does not know.
inline std::string EnglishTypeName(const std::string& driver) {
  for (const TypeName& row : kTypeNames)
    if (driver == row.driver) return std::string(row.english);
  return driver;
}

// `text` with every driver's type name, and its name of the inverters, in English.
inline std::string WithEnglishTypeNames(std::string text) {
  for (size_t at = text.find(kDriverDeviceName); at != std::string::npos;
       at = text.find(kDriverDeviceName, at + kEnglishDeviceName.size()))
    text.replace(at, kDriverDeviceName.size(), kEnglishDeviceName);
  for (const TypeName& row : kTypeNames)
    for (size_t at = text.find(row.driver); at != std::string::npos;
         at = text.find(row.driver, at + row.english.size()))
      text.replace(at, row.driver.size(), row.english);
  return text;
}

}  // namespace kv
