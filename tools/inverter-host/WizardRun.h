// DLLEdDev with the host's wizard library at the terminal, from a file of answers or from a
// plan read from a configuration file.
#pragma once

#include <string>

#include "DriverLibrary.h"
#include "HostLibrary.h"
#include "host/WizardSession.h"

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

  // `answersPath` null: the person at the terminal.
  EditResult AtTerminal(const DriverLibrary& driver, Block& block, const char* answersPath);
  EditResult WithPlan(const DriverLibrary& driver, Block& block,
                      const kv::wizard::WizardPlan& plan);

 private:
  EditResult Edit(const DriverLibrary& driver, Block& block);

  HostLibrary library_;
  kv::wizard::WizardSession* session_;
};

}  // namespace kvhost
