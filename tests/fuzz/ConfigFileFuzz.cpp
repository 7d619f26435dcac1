// The host program's configuration reader over any bytes.
//
// Input: the bytes of a configuration file.
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "base/TagText.h"
#include "config/ConfigFile.h"
#include "values/Failure.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    const kvhost::ConfigFile config = kvhost::ReadConfigText(text, "fuzz.toml");
    // What it takes keeps to the grammar and names every tag's line.
    KV_FUZZ_CHECK(config.plan->deviceCount >= 1);
    KV_FUZZ_CHECK(config.tags.size() <= kvhost::kConfigTagsMax);
    for (const kvhost::Tag& tag : config.tags) {
      KV_FUZZ_CHECK(kv::TagNameFault(tag.name).empty());
      KV_FUZZ_CHECK(kv::TagAddressFault(tag.address).empty());
      KV_FUZZ_CHECK(tag.origin.rfind("fuzz.toml:", 0) == 0);
    }
  } catch (const kvhost::Failure& e) {
    // Every refusal names the file.
    KV_FUZZ_CHECK(std::string(e.what()).rfind("fuzz.toml", 0) == 0);
  }
  return 0;
}
