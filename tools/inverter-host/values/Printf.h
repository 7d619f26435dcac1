// Text formatted as printf formats it, with the arguments checked against the format by the
// compiler: a mismatch fails the build.
#pragma once

#include <string>

#if defined(__MINGW32__)
#define KV_HOST_PRINTF(string, first) __attribute__((format(__MINGW_PRINTF_FORMAT, string, first)))
#elif defined(__GNUC__)
#define KV_HOST_PRINTF(string, first) __attribute__((format(printf, string, first)))
#else
#define KV_HOST_PRINTF(string, first)
#endif

namespace kvhost {

std::string Printf(const char* format, ...) KV_HOST_PRINTF(1, 2);

}  // namespace kvhost
