// The kernel's project file, written for the channels a run starts: one "[channel N]" section
// of "name = address" lines each. Removed again when the run ends.
#pragma once

#include <string>
#include <vector>

#include "config/Channel.h"

namespace kvhost {

// The file's text: channel i of `channels` becomes section i + 1. Throws Failure naming the
// origin of a tag outside the grammar or given twice in its channel.
std::string ProjectText(const std::vector<Channel>& channels);

class ProjectFile {
 public:
  // Checks every tag before the file is written.
  explicit ProjectFile(const std::vector<Channel>& channels);
  ~ProjectFile();
  ProjectFile(const ProjectFile&) = delete;
  ProjectFile& operator=(const ProjectFile&) = delete;

  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace kvhost
