// A registry file and a folder of scratch files for one test. On POSIX the registry is the
// file named by KORVADINE_REGISTRY; tests of registry contents skip where it is not.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>

#include "platform/OleString.h"
#include "platform/Registry.h"

namespace kv::test {

// ASCII and UTF-16 literals as the platform's wide texts.
inline WideText W(std::u16string_view text) {
  return WideText(text.begin(), text.end());
}

// Paths in the Windows form the registry holds: "\" separators.
inline std::string WindowsForm(const std::filesystem::path& path) {
  std::string text = path.string();
  for (char& c : text)
    if (c == '/') c = '\\';
  return text;
}

// Registry files write backslashes and quotes escaped.
inline std::string RegText(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '\\' || c == '"') out += '\\';
    out += c;
  }
  return out;
}

class ScratchRegistry {
 public:
  ScratchRegistry() {
    std::random_device seed;
    dir_ = std::filesystem::temp_directory_path() /
           ("kv-test-" + std::to_string(seed()) + "-" + std::to_string(seed()));
    std::filesystem::create_directories(dir_);
    const char* old = std::getenv(kVariable);
    old_ = old ? old : "";
    Use("");
  }
  ~ScratchRegistry() {
    Use(old_);
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }
  ScratchRegistry(const ScratchRegistry&) = delete;
  ScratchRegistry& operator=(const ScratchRegistry&) = delete;

  const std::filesystem::path& Dir() const { return dir_; }

  // Writes the registry file and makes it the registry.
  void Write(const std::string& bytes) {
    const std::filesystem::path file = dir_ / "registry.reg";
    WriteFile(file, bytes);
    Use(file.string());
  }
  // Only the registry's PATH value under Software\KAVRI.
  void WritePath(const std::string& path) {
    Write("REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\Software\\KAVRI]\r\n\"PATH\"=\"" + RegText(path) +
          "\"\r\n");
  }
  // The same in a version 5 file, in UTF-16 as the registry editor writes it.
  void WritePathUtf16(std::u16string_view path) {
    std::u16string text =
        u"Windows Registry Editor Version 5.00\r\n\r\n[HKEY_LOCAL_MACHINE\\Software\\KAVRI]\r\n"
        u"\"PATH\"=\"";
    for (char16_t c : path) {
      if (c == u'\\' || c == u'"') text += u'\\';
      text += c;
    }
    text += u"\"\r\n";
    std::string bytes = "\xFF\xFE";
    for (char16_t unit : text) {
      bytes += static_cast<char>(unit & 0xFF);
      bytes += static_cast<char>(unit >> 8);
    }
    Write(bytes);
  }
  void NoRegistryFile() { Use((dir_ / "missing.reg").string()); }
  void NoVariable() { Use(""); }

  static void WriteFile(const std::filesystem::path& file, const std::string& bytes) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
  }

  // True when the platform's registry is the registry file.
  bool FileBacked() {
    Write("REGEDIT4\r\n[HKEY_LOCAL_MACHINE\\Software\\KorvadineProbe]\r\n\"probe\"=\"1\"\r\n");
    const bool backed = ReadMachineValue("Software\\KorvadineProbe", "probe").text == "1";
    Use("");
    return backed;
  }

 private:
  static constexpr const char* kVariable = "KORVADINE_REGISTRY";

  // The variable stays set; an empty value is an empty registry.
  static void Use(const std::string& value) {
    static char cell[4096];
    std::snprintf(cell, sizeof cell, "%s=%s", kVariable, value.c_str());
    putenv(cell);
  }

  std::filesystem::path dir_;
  std::string old_;
};

}  // namespace kv::test

// Starts a test that sets up registry contents.
#define KV_REQUIRE_REGISTRY_FILE(registry)                                        \
  do {                                                                            \
    if (!(registry).FileBacked()) GTEST_SKIP() << "the registry is not the file"; \
  } while (0)
