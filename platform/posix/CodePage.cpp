// The POSIX build's system code page is 936, converted with iconv.
#include "platform/CodePage.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace kv {
namespace {

class Converter {
 public:
  Converter(const char* to, const char* from) : handle_(iconv_open(to, from)) {
    if (handle_ == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("iconv_open failed");
  }
  ~Converter() { iconv_close(handle_); }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  // Converts `in`; a sequence the target cannot hold becomes `replacement` and
  // `skip` input bytes are passed over.
  std::string Run(const std::string& in, const std::string& replacement, size_t skip) {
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
        out += replacement;
        const size_t step = std::min(skip, left);
        src += step;
        left -= step;
        iconv(handle_, nullptr, nullptr, nullptr, nullptr);
      }
    }
    return out;
  }

 private:
  iconv_t handle_;
};

}  // namespace

WideText AnsiToWide(const std::string& text) {
  Converter converter("UTF-16LE", "CP936");
  const std::string bytes = converter.Run(text, std::string("?\0", 2), 1);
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
  Converter converter("CP936", "UTF-16LE");
  return converter.Run(bytes, "?", 2);
}

unsigned AnsiCodePage() {
  return 936;
}

}  // namespace kv
