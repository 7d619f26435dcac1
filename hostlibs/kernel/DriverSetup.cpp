// IniDriver: the channel from the block, its tags from the project file, the driver's checks
// and command set-up for each tag, the log and the line.
#include <algorithm>

#include "base/Error.h"
#include "hostlibs/kernel/Driver.h"
#include "hostlibs/kernel/LineTransmitter.h"
#include "hostlibs/kernel/Settings.h"
#include "hostlibs/kernel/SinkCalls.h"

namespace kv::kernel {
namespace {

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
  ReadLineTransmitter(channel, config_.line);
  channelNumber_ = channel;
  policy_ = ReadChannelPolicy(channel);
  for (const DeviceEntry& entry : config_.devices) link_.AddDevice(entry);
  const auto project = Setting(kProjectSetting);
  if (!project)
    throw Error(std::string("channel ") + std::to_string(channel) + ": no project file; set " +
                kProjectSetting + " to the file listing its tags");
  const std::vector<ProjectTag> tags = ReadProjectFile(*project, channel);

  HandOverHostObjects();
  const WritePolicy policy{SinkFlag(*sink_, "WriteQueueOverrite").value_or(false),
                           SinkFlag(*sink_, "WriteQueueOverflow").value_or(false)};
  table_ = std::make_shared<ChannelTable>(channel, policy, *clock_);
  OpenLog();
  OpenLine();
  table_->SetChannelInfo(config_.port, line_->Device(), LineText(line_->Device(), config_.line));
  AddTags(tags);
  if (!RegisterChannel(table_)) {
    table_.reset();
    throw Error("channel " + std::to_string(channel) + " is already initialised");
  }
  SetSinkInteger(*sink_, "MinScanTime", interval_);
  ready_ = true;

  const auto valid =
      std::count_if(slots_.begin(), slots_.end(), [](const TagSlot& s) { return s.valid; });
  std::string message = config_.port + " (" + line_->Device() + ") " +
                        LineText(line_->Device(), config_.line) + ": " +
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

// A line that fails is closed, and opened again at the start of each scan and write pass
// until it opens: a port that went away (an adapter pulled out, a pseudo-terminal whose other
// side ended) comes back without a new IniDriver.
void Driver::OpenLine() {
  line_ =
      std::make_unique<LineKeeper>(*opener_, config_.port, PortDevice(config_.port), config_.line,
                                   [this](const std::string& text) { log_->Line(text); });
  line_->Open();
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
  slot.kind = tag.IsStatus() ? TagKindOf(tag.ItemName()) : TagKind::kItem;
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
  if (ready_ && log_) log_->Line("stopped channel " + std::to_string(channelNumber_));
  ready_ = false;
  if (table_) UnregisterChannel(table_.get());
  table_.reset();
  line_.reset();
  if (log_) log_->Close();
  slots_.clear();
  link_ = LinkStatus{};
  reads_.Reset();
  scans_ = 0;
}

}  // namespace kv::kernel
