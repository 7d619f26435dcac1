// The library's one failure type; boundaries turn it into their answers.
#pragma once

#include <stdexcept>
#include <string>
#include <system_error>

namespace kv {

class Error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The system's text for an errno value; unlike strerror, safe on any thread.
inline std::string ErrnoText(int error) {
  return std::generic_category().message(error);
}

}  // namespace kv
