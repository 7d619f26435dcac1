// A library of this build's tool chain that does nothing of its own: what loading, using and
// unloading it costs the process is the C++ run-time's own share of every library of the
// build. It uses what the kernel library uses of the run-time: strings, exceptions, streams
// and the system's error texts.
#include <sstream>
#include <stdexcept>
#include <string>
#include <system_error>

extern "C" __declspec(dllexport) int RuntimeOnly(const char* text) {
  try {
    std::istringstream words(text);
    int number = 0;
    if (!(words >> number)) throw std::runtime_error(std::system_category().message(2));
    return number;
  } catch (const std::exception& failure) {
    return -static_cast<int>(std::string(failure.what()).size());
  }
}
