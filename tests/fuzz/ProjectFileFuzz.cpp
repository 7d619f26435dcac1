// The kernel's project reader over any bytes, and the host program's writer in a round trip:
// what the reader takes, written again, reads back to the same tags.
//
// Input: the bytes of a project file.
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "base/Error.h"
#include "base/TagText.h"
#include "config/ProjectFile.h"
#include "hostlibs/kernel/ProjectFile.h"
#include "values/Failure.h"

namespace {

using kv::kernel::ProjectTag;

std::vector<ProjectTag> Read(const std::string& text, int32_t channel, bool& refused) {
  refused = false;
  try {
    return kv::kernel::ChannelTags(text, channel, "project");
  } catch (const kv::Error& e) {
    refused = true;
    // A refusal names the file and never quotes a whole long line.
    KV_FUZZ_CHECK(std::string(e.what()).rfind("project", 0) == 0);
    KV_FUZZ_CHECK(std::string(e.what()).size() < 400);
  }
  return {};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  for (int32_t channel : {1, 2}) {
    bool refused = false;
    const std::vector<ProjectTag> tags = Read(text, channel, refused);
    if (refused) continue;
    kvhost::Channel written;
    for (const ProjectTag& tag : tags) {
      KV_FUZZ_CHECK(kv::TagNameFault(tag.name).empty());
      KV_FUZZ_CHECK(kv::TagAddressFault(tag.address).empty());
      written.tags.push_back({tag.name, tag.address, "project"});
    }
    std::string again;
    try {
      again = kvhost::ProjectText({written});
    } catch (const kvhost::Failure&) {
      KV_FUZZ_CHECK(!"the writer refused tags the reader took");
    }
    bool refusedAgain = false;
    const std::vector<ProjectTag> back = Read(again, 1, refusedAgain);
    KV_FUZZ_CHECK(!refusedAgain);
    KV_FUZZ_CHECK(back.size() == tags.size());
    for (size_t i = 0; i < back.size(); ++i) {
      KV_FUZZ_CHECK(back[i].name == tags[i].name);
      KV_FUZZ_CHECK(back[i].address == tags[i].address);
    }
    // The .tags file round trip of the same tags.
    const std::vector<kvhost::Tag> fromTags =
        kvhost::ParseTagsText(kvhost::TagsText(written.tags, "fuzz"), "fuzz.tags");
    KV_FUZZ_CHECK(fromTags.size() == tags.size());
    for (size_t i = 0; i < fromTags.size(); ++i) {
      KV_FUZZ_CHECK(fromTags[i].name == tags[i].name);
      KV_FUZZ_CHECK(fromTags[i].address == tags[i].address);
    }
  }
  return 0;
}
