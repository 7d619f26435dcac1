// What a run shows as plain lines, for pipes and scripts: messages, failures, and the channels'
// tables after each scan, one after another; the trend file.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "session/ChannelRunner.h"
#include "session/RunView.h"
#include "views/Trend.h"

namespace kvhost {

class Monitor final : public RunView {
 public:
  // `every`: show the tables every that many scans of a channel; 0 only on request.
  // `watch`: tags shown on one line after every scan.
  Monitor(int every, std::vector<std::string> watch, std::unique_ptr<Trend> trend);

  void OnMessage(const std::string& text) override;
  void OnFailure(const std::string& text) override;
  void OnScan(const ScanSnapshot& snapshot) override;
  void ShowAll() override;
  void ShowDevices() override;
  void ShowHelp(const std::string& text) override;
  bool HadFailure() const;

 private:
  void Print(const std::string& text);

  const int every_;
  const std::vector<std::string> watch_;
  std::unique_ptr<Trend> trend_;
  mutable std::mutex mutex_;
  std::map<int32_t, ScanSnapshot> latest_;
  bool failure_ = false;
};

}  // namespace kvhost
