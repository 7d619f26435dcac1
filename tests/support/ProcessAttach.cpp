// The test program stands in for the host process: the library's attach and detach run around
// the whole run, as they would around the host's use of the library.
#include <gtest/gtest.h>

#include "platform/Attach.h"

namespace {

class ProcessAttachEnvironment final : public ::testing::Environment {
 public:
  void SetUp() override { kv::OnProcessAttach(); }
  void TearDown() override { kv::OnProcessDetach(); }
};

[[maybe_unused]] ::testing::Environment* const kAttached =
    ::testing::AddGlobalTestEnvironment(new ProcessAttachEnvironment);

}  // namespace
