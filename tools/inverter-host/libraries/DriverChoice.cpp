// The driver library a command loads, with a hint when the default is not there.
#include "libraries/DriverChoice.h"

#include <stdexcept>

#include "cli/Arguments.h"
#include "cli/Commands.h"
#include "values/Failure.h"

namespace kvhost {

std::unique_ptr<DriverLibrary> OpenDriver(const Arguments& arguments) {
  if (arguments.Has("--driver"))
    return std::make_unique<DriverLibrary>(arguments.Value("--driver"));
  try {
    return std::make_unique<DriverLibrary>(DefaultDriverPath());
  } catch (const Failure& e) {
    throw std::runtime_error(std::string(e.what()) +
                             " (name the driver library with --driver PATH, e.g. --driver "
                             "build/native/libKorvadine.so)");
  }
}

}  // namespace kvhost
