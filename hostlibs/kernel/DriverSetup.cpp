// IniDriver: the channel from the block, its tags from the project file, the driver's checks
// and command set-up for each tag, the log and the line.
#include <algorithm>

#include "base/Error.h"
#include "hostlibs/kernel/Driver.h"
#include "hostlibs/kernel/Settings.h"
#include "hostlibs/kernel/SinkCalls.h"

namespace kv::kernel {
namespace {

TagKind KindOf(const std::string& itemName) {
  if (itemName == "COMMLINK") return TagKind::kCommLink;
  if (itemName == "DEVICELINK") return TagKind::kDeviceLink;
  if (itemName == "ENCOMMLINK") return TagKind::kEnCommLink;
  if (itemName == "ENDEVICELINK") return TagKind::kEnDeviceLink;
  return TagKind::kItem;
}

bool Reads(int32_t access) {
  return access == 0 || access == 2;
}

std::string JoinPath(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  const char last = folder.back();
  return last == '/' || last == '\\' ? folder + name : folder + "/" + name;
}

}  // namespace

std::string Driver::Setup(int32_t channel, const uint8_t* block) {
  if (!sink_) throw Error("no event sink");
  config_ = ReadChannelConfig(block);
  for (const DeviceEntry& entry : config_.devices) devices_[entry.entry].entry = entry;
  const auto project = Setting(kProjectSetting);
  if (!project)
    throw Error(std::string("channel ") + std::to_string(channel) + ": no project file; set " +
                kProjectSetting + " to the file listing its tags");
  const std::vector<ProjectTag> tags = ReadProjectFile(*project, channel);

  HandOverHostObjects();
  const WritePolicy policy{SinkFlag(*sink_, "WriteQueueOverrite").value_or(false),
                           SinkFlag(*sink_, "WriteQueueOverflow").value_or(false)};
  table_ = std::make_shared<ChannelTable>(channel, policy);
  OpenLog();
  OpenLine();
  table_->SetChannelInfo(config_.port, device_, LineText(config_.line));
  AddTags(tags);
  if (!RegisterChannel(table_)) {
    table_.reset();
    throw Error("channel " + std::to_string(channel) + " is already initialised");
  }
  SetSinkInteger(*sink_, "MinScanTime", interval_);
  ready_ = true;

  const auto valid =
      std::count_if(slots_.begin(), slots_.end(), [](const TagSlot& s) { return s.valid; });
  std::string message = config_.port + " (" + device_ + ") " + LineText(config_.line) + ": " +
                        std::to_string(slots_.size()) + " tags, " + std::to_string(valid) +
                        " valid, " + std::to_string(reads_->Commands().size()) + " read requests";
  std::string refused;
  for (const TagSlot& slot : slots_)
    if (!slot.valid)
      refused += (refused.empty() ? "" : ", ") + slot.name + " = " + slot.tag->Address();
  if (!refused.empty()) message += "; refused: " + refused;
  if (!logProblem_.empty()) message += "; " + logProblem_;
  log_->Line("started channel " + std::to_string(channel) + ": " + message);
  return message;
}

void Driver::HandOverHostObjects() {
  channel_ = Make<HostChannel>();
  tagManager_ = Make<HostTagManager>();
  log_ = Make<LogFile>();
  reads_ = Make<CommandList>();
  sink_->SetComm(channel_.Get());
  sink_->SetLogFile(log_.Get());
  const std::array<bool, 3> options = SinkOptions(*sink_);
  skipSilent_ = options[0];
  interval_ = SinkInterval(*sink_);
  deviceName_ = SinkText(*sink_, "DeviceName");
  const auto level = Setting(kLogLevelSetting);
  log_->SetVerbose(options[1] || (level && *level == "verbose"));
}

// A log that cannot be opened does not stop the channel; IniDriver's message says so.
void Driver::OpenLog() {
  const std::string name = SinkLogFileName(*sink_);
  logProblem_.clear();
  if (name.empty()) {
    logProblem_ = "the driver names no log file";
    return;
  }
  try {
    log_->Open(JoinPath(Setting(kLogDirSetting).value_or(""), name));
  } catch (const std::exception& failure) {
    logProblem_ = failure.what();
  }
}

void Driver::OpenLine() {
  device_ = PortDevice(config_.port);
  line_ = std::make_unique<SerialLine>(config_.port, device_, config_.line);
  lineProblem_.clear();
}

// A line that failed is closed, and opened again at the start of each scan and write pass
// until it opens: a port that went away (an adapter pulled out, a pseudo-terminal whose other
// side ended) comes back without a new IniDriver. Each new reason is logged once.
void Driver::OpenLineAgain() {
  if (line_) return;
  try {
    OpenLine();
    log_->Line("opened " + config_.port + " again (" + device_ + ")");
  } catch (const std::exception& failure) {
    const std::string reason = std::string("the line is closed: ") + failure.what();
    if (reason != lineProblem_) log_->Line(reason);
    lineProblem_ = reason;
  }
}

void Driver::CloseLine(const std::string& reason) {
  line_.reset();
  lineProblem_ = "the line is closed: " + reason;
  log_->Line("closed " + config_.port + " after a line failure: " + reason);
}

void Driver::AddTags(const std::vector<ProjectTag>& tags) {
  slots_.reserve(tags.size());
  for (const ProjectTag& project : tags) {
    TagSlot slot;
    slot.name = project.name;
    slot.tag = Make<HostTag>(project.address);
    slot.tag->SetRow(table_->AddTag(project.name, project.address));
    SetUpTag(slot);
    table_->SetTagInfo(slot.tag->Row(), slot.tag->Access(), slot.tag->GetDeviceIndex(), slot.valid);
    if (!slot.valid) log_->Line("refused tag " + slot.name + " = " + project.address);
    slots_.push_back(std::move(slot));
  }
}

// The driver checks the tag; a valid one that is read gets its read command, merged by the
// driver into an equal one already listed. Link-status tags get their command but never go
// out on the line.
void Driver::SetUpTag(TagSlot& slot) {
  HostTag& tag = *slot.tag.Get();
  Bool16 valid = kFalse16;
  if (sink_->CheckTag(&tag, &valid) != 0 || !valid) return;
  slot.kind = tag.IsStatus() ? KindOf(tag.ItemName()) : TagKind::kItem;
  if (slot.kind != TagKind::kItem) {
    const auto command = Make<HostCommand>(&tag, false);
    slot.valid = sink_->SetupCommand(&tag, command.Get(), reads_.Get(), tagManager_.Get()) == 0;
    return;
  }
  if (!DeviceOf(tag)) return;
  if (!Reads(tag.Access())) {
    slot.valid = tag.Access() == 1;
    return;
  }
  const auto command = Make<HostCommand>(&tag, false);
  if (sink_->SetupCommand(&tag, command.Get(), reads_.Get(), tagManager_.Get()) != 0) return;
  slot.valid = true;
  if (!command->Valid()) return;  // merged into an equal read
  const std::vector<std::string> frames = command->Frames();
  if (frames.empty() ||
      std::any_of(frames.begin(), frames.end(), [](const std::string& f) { return f.empty(); })) {
    slot.valid = false;
    return;
  }
  reads_->Add(command);
}

void Driver::Teardown() {
  ready_ = false;
  if (table_) UnregisterChannel(table_.get());
  table_.reset();
  line_.reset();
  lineProblem_.clear();
  if (log_) log_->Close();
  slots_.clear();
  devices_.clear();
  reads_.Reset();
  scans_ = 0;
  lineUp_ = false;
  linePolled_ = true;
}

}  // namespace kv::kernel
