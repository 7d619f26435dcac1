// The driver's judgement of a channel's tags before they are saved, and each refusal in words.
#include "session/TagCheck.h"

#include <filesystem>

#include "config/ProjectFile.h"
#include "session/TrialLine.h"
#include "values/Display.h"
#include "values/English.h"
#include "values/Failure.h"

namespace kvhost {
namespace {

// The trial runs as channel 1 of the process, the only one while a channel is configured.
constexpr int32_t kTrialChannel = 1;

// The trial channel's own RS-485 setting: its line has no transmitter to switch, whatever the
// environment asks of the channels.
const std::string kTrialRs485 = "KORVADINE_RS485_" + std::to_string(kTrialChannel);

// The kernel's settings of the trial, cleared again at its end.
class TrialSettings {
 public:
  TrialSettings(const Kernel& kernel, const Channel& channel, const ProjectFile& project,
                const std::string& device)
      : kernel_(kernel), port_("KORVADINE_PORT_" + PortName(channel.block)) {
    kernel_.Set("KORVADINE_PROJECT", project.Path());
    kernel_.Set("KORVADINE_LOG_DIR", std::filesystem::temp_directory_path().string());
    kernel_.Set(kTrialRs485, "off");
    if (!device.empty()) kernel_.Set(port_, device);
  }
  ~TrialSettings() {
    for (const std::string& name :
         {std::string("KORVADINE_PROJECT"), std::string("KORVADINE_LOG_DIR"), kTrialRs485, port_})
      kernel_.Clear(name);
  }
  TrialSettings(const TrialSettings&) = delete;
  TrialSettings& operator=(const TrialSettings&) = delete;

 private:
  const Kernel& kernel_;
  std::string port_;
};

}  // namespace

std::vector<TagRefusal> TagCheck::Refused(const Channel& channel) const {
  if (channel.tags.empty()) return {};
  const TrialLine line;
  const ProjectFile project({channel});
  const TrialSettings settings(kernel_, channel, project, line.Device());
  Block block = channel.block;
  const DriverAnswer answer = driver_.IniDriver(kTrialChannel, 0, block);
  if (!answer.ok)
    throw Failure("the tags", "not checked: the driver did not start: " +
                                  EnglishTypes(DisplayAnsi(answer.text)));
  const std::vector<KvTagRecord> tags = kernel_.Tags(kTrialChannel);
  driver_.FreeDriver();
  std::vector<TagRefusal> refused;
  for (size_t i = 0; i < tags.size() && i < channel.tags.size(); ++i)
    if (tags[i].quality == KV_QUALITY_INVALID)
      refused.push_back({channel.tags[i], tags[i].writeMessage});
  return refused;
}

std::string DescribeRefusal(const TagRefusal& refusal) {
  return "tag " + refusal.tag.name + ": address '" + refusal.tag.address +
         "' refused by the driver" + (refusal.reason.empty() ? "" : ": " + refusal.reason);
}

}  // namespace kvhost
