// The kernel's project file for a run's channels, written to a unique path and removed after.
#include "config/ProjectFile.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>

#include "config/TagRules.h"
#include "values/Failure.h"

namespace kvhost {
namespace {

std::string UniquePath() {
  std::random_device random;
  const auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
  const std::string name =
      "inverter-host-" + std::to_string(random() ^ static_cast<unsigned>(ticks)) + ".project";
  return (std::filesystem::temp_directory_path() / name).string();
}

}  // namespace

std::string ProjectText(const std::vector<Channel>& channels) {
  std::string text = "# Tags of the channels of one inverter-host run\n";
  for (size_t i = 0; i < channels.size(); ++i) {
    CheckTags(channels[i].tags);
    text += "\n[channel " + std::to_string(i + 1) + "]\n";
    for (const Tag& tag : channels[i].tags) text += tag.name + " = " + tag.address + "\n";
  }
  return text;
}

ProjectFile::ProjectFile(const std::vector<Channel>& channels) {
  const std::string text = ProjectText(channels);
  path_ = UniquePath();
  std::ofstream out(path_, std::ios::binary | std::ios::trunc);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  if (!out.flush()) throw Failure(path_, "cannot write the project file");
}

ProjectFile::~ProjectFile() {
  std::error_code ignored;
  std::filesystem::remove(path_, ignored);
}

}  // namespace kvhost
