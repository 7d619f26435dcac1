// The driver library a command loads: the one --driver names, or the default beside the
// current folder.
#pragma once

#include <memory>

#include "libraries/DriverLibrary.h"

namespace kvhost {

class Arguments;

// Throws Failure naming the path; when the default cannot be loaded, the refusal says how to
// name another.
std::unique_ptr<DriverLibrary> OpenDriver(const Arguments& arguments);

}  // namespace kvhost
