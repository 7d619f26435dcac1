// The build without a full-screen view: the run keeps its plain lines.
#ifndef KV_FULL_SCREEN

#include "views/Screen.h"

namespace kvhost {

std::unique_ptr<RunView> OpenFullScreen(std::unique_ptr<Trend>&, const std::vector<std::string>&) {
  return nullptr;
}

}  // namespace kvhost

#endif
