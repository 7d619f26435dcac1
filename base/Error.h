// The library's one failure type; boundaries turn it into their answers.
#pragma once

#include <stdexcept>

namespace kv {

class Error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace kv
