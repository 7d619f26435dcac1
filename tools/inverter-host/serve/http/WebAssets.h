// The web page's files, embedded in the program at build time (web/ and the chart library).
#pragma once

#include <cstddef>

namespace kvhost {

struct WebAsset {
  const char* path;  // "/", "/app.js", "/dygraph.min.js"
  const char* type;  // its content type
  const unsigned char* data;
  size_t size;
};

extern const WebAsset kWebAssets[];
extern const size_t kWebAssetCount;

}  // namespace kvhost
