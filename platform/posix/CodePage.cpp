// The POSIX build's system code page is 936, converted with iconv.
#include "platform/CodePage.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace kv {
namespace {

constexpr const char* kAnsi = "CP936";
constexpr const char* kUtf16 = "UTF-16LE";

class Converter {
 public:
  Converter(const char* to, const char* from) : handle_(iconv_open(to, from)) {}
  ~Converter() {
    if (Ready()) iconv_close(handle_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  bool Ready() const { return handle_ != reinterpret_cast<iconv_t>(-1); }

  // Converts `in`; a sequence the target cannot hold becomes `replacement` and `skip` input
  // bytes are passed over. Without a replacement such a sequence gives nothing.
  std::optional<std::string> Run(const std::string& in,
                                 const std::optional<std::string>& replacement, size_t skip) {
    std::string out;
    char* src = const_cast<char*>(in.data());
    size_t left = in.size();
    char buffer[256];
    while (left > 0) {
      char* dst = buffer;
      size_t room = sizeof buffer;
      const size_t rc = iconv(handle_, &src, &left, &dst, &room);
      out.append(buffer, static_cast<size_t>(dst - buffer));
      if (rc == static_cast<size_t>(-1) && errno != E2BIG) {
        if (!replacement) return std::nullopt;
        out += *replacement;
        const size_t step = std::min(skip, left);
        src += step;
        left -= step;
        // Back to the initial state; a reset has no failure to report.
        iconv(handle_, nullptr, nullptr, nullptr, nullptr);
      }
    }
    return out;
  }

 private:
  iconv_t handle_;
};

// Converts with replacements, which never fails once the converter is open.
std::string Replacing(const char* to, const char* from, const std::string& in,
                      const std::string& replacement, size_t skip) {
  Converter converter(to, from);
  if (!converter.Ready()) throw std::runtime_error("iconv_open failed");
  return *converter.Run(in, replacement, skip);
}

}  // namespace

WideText AnsiToWide(const std::string& text) {
  const std::string bytes = Replacing(kUtf16, kAnsi, text, std::string("?\0", 2), 1);
  WideText result(bytes.size() / 2, u'\0');
  for (size_t i = 0; i < result.size(); ++i)
    result[i] = static_cast<OleChar>(static_cast<unsigned char>(bytes[2 * i]) |
                                     static_cast<unsigned char>(bytes[2 * i + 1]) << 8);
  return result;
}

std::string WideToAnsi(const WideText& text) {
  std::string bytes;
  bytes.reserve(text.size() * 2);
  for (OleChar unit : text) {
    bytes += static_cast<char>(unit & 0xFF);
    bytes += static_cast<char>(unit >> 8);
  }
  return Replacing(kAnsi, kUtf16, bytes, "?", 2);
}

std::optional<std::string> AnsiToUtf8(const std::string& text) {
  Converter converter("UTF-8", kAnsi);
  if (!converter.Ready()) return std::nullopt;
  return converter.Run(text, std::nullopt, 0);
}

unsigned AnsiCodePage() {
  return 936;
}

}  // namespace kv
