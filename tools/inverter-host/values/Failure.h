// A failure the program reports as "inverter-host: what: why".
#pragma once

#include <stdexcept>
#include <string>

namespace kvhost {

class Failure : public std::runtime_error {
 public:
  Failure(const std::string& what, const std::string& why)
      : std::runtime_error(what + ": " + why) {}
};

// A command line the program cannot use; the usage of the subcommand follows the message.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace kvhost
