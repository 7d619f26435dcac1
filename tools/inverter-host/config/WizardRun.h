// DLLEdDev with the host's wizard library at the terminal, from a file of answers or from a
// plan read from a configuration file.
#pragma once

#include <string>
#include <vector>

#include "config/Channel.h"
#include "host/WizardSession.h"
#include "libraries/DriverLibrary.h"
#include "libraries/HostLibrary.h"

namespace kvhost {

struct EditResult {
  bool confirmed = false;
  int32_t refusedDevice = -1;  // plan device the wizard refused, -1 for none
  std::string refusal;         // UTF-8
};

class WizardRun {
 public:
  explicit WizardRun(const std::string& hostLibs);
  ~WizardRun();
  WizardRun(const WizardRun&) = delete;
  WizardRun& operator=(const WizardRun&) = delete;

  // `answersPath` null: the person at the terminal. With `tags`, the wizard also edits them,
  // each address judged by `judge` (see host/WizardSession.h) before it is taken.
  EditResult AtTerminal(const DriverLibrary& driver, Block& block, const char* answersPath);
  struct TagPage {
    std::vector<Tag>* tags;
    std::string templates;  // "NAME description" lines
    kv::wizard::TagJudge judge;
    void* context;
  };
  EditResult AtTerminal(const DriverLibrary& driver, Block& block, const char* answersPath,
                        const TagPage& page);
  // A plan edited while the terminal wizard runs (a tag being judged); the session is the
  // terminal's again afterwards.
  EditResult Nested(const DriverLibrary& driver, Block& block, const kv::wizard::WizardPlan& plan);
  EditResult WithPlan(const DriverLibrary& driver, Block& block,
                      const kv::wizard::WizardPlan& plan);

 private:
  EditResult Edit(const DriverLibrary& driver, Block& block);

  HostLibrary library_;
  kv::wizard::WizardSession* session_;
};

}  // namespace kvhost
