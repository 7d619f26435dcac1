// OnDataRead: one scan of the channel's read commands, the values into the table, the link
// status into the link-status tags.
#include <algorithm>
#include <chrono>

#include "hostlibs/kernel/Clock.h"
#include "hostlibs/kernel/CommandRun.h"
#include "hostlibs/kernel/Driver.h"
#include "hostlibs/kernel/FailureText.h"
#include "hostlibs/kernel/SinkCalls.h"

namespace kv::kernel {

// Runs the listed read commands one after another and carries their results into the channel's
// table. Commands whose device is not polled, skipped or demoted are marked without using the
// line; the others go through Transact, then TakeValues on success or MarkTags on failure. Once
// all are done, the link status is settled, published to its tags, and the table's scan is closed.
std::string Driver::Scan(bool& allGood) {
  const auto start = std::chrono::steady_clock::now();
  std::vector<std::string> failures;
  int32_t sent = 0;
  int32_t answered = 0;
  int32_t good = 0;
  link_.BeginScan();
  line_->Reopen();
  for (const ComPtr<HostCommand>& held : reads_->Commands()) {
    HostCommand& command = *held.Get();
    DeviceState* device = DeviceOf(command.FirstTag());
    if (!device) continue;
    // Not polling is a chosen state, so it adds no failure and leaves the scan good.
    if (!link_.Polls(*device)) {
      MarkTags(command, KV_QUALITY_OUT_OF_SERVICE, "not polled");
      continue;
    }
    if (device->skipThisScan) {
      MarkTags(command, KV_QUALITY_BAD, "skipped: the device did not answer");
      failures.push_back(Describe(command) + ": skipped, the device did not answer");
      continue;
    }
    // Asked last, just before sending, because a yes after a demotion marks the next request as
    // the probe.
    if (!device->MayAsk(clock_->SteadyMs())) {
      MarkTags(command, KV_QUALITY_BAD, "demoted");
      failures.push_back(Describe(command) + ": demoted, the device did not answer");
      continue;
    }
    const Outcome outcome = Transact(command, *device, "read");
    // Counts commands, not attempts: one that succeeds on its second try adds one here and one to
    // `good`.
    ++sent;
    if (Answered(outcome.result)) ++answered;
    if (outcome.result == Result::kGood) {
      ++good;
      TakeValues(command);
      continue;
    }
    MarkTags(command, KV_QUALITY_BAD, FailureReason(outcome));
    failures.push_back(Describe(command) + ": " + FailureReason(outcome));
    // Only silence skips the device's remaining commands: with four commands, a time-out on the
    // first spares waiting for three more. A refusal or a wrong sum does not, as something did
    // reply.
    if (outcome.result == Result::kTimeout && skipSilent_) device->skipThisScan = true;
  }
  // Must come before PublishLinkTags and LineUp, which read the status settled here.
  link_.EndScan(line_->Get() != nullptr, sent, answered);
  ++scans_;
  PublishLinkTags();
  table_->EndScan(NowMs(), link_.LineUp());
  const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now() - start)
                        .count();
  // The larger of the set interval and the time taken: interval 100 and a scan of 340 ms give 340.
  // The cap keeps the cast within int32_t.
  SetSinkInteger(
      *sink_, "MinScanTime",
      std::max<int32_t>(interval_, static_cast<int32_t>(std::min<int64_t>(took, 1 << 30))));

  allGood = failures.empty();
  std::string text = "scan " + std::to_string(scans_) + ": " + std::to_string(sent) +
                     " requests, " + std::to_string(good) + " good";
  if (!link_.LinePolled()) text += "; the line is not polled";
  return WithFailures(text, failures);
}

// Runs one command, counting and logging every attempt for its device.
Outcome Driver::Transact(HostCommand& command, DeviceState& device, const char* what) {
  Line* line = line_->Get();
  // With the line closed nothing is counted as an attempt and Follow is not called, so a lost port
  // does not push the device towards demotion.
  if (!line) {
    Outcome closed;
    closed.result = Result::kLineError;
    closed.last.result = Result::kLineError;
    closed.last.error = line_->Problem();
    device.Settle(closed.result);
    return closed;
  }
  const std::string described = Describe(command);
  const Outcome outcome = RunCommand(*line, *clock_, *sink_, command, [&](const Attempt& attempt) {
    device.Count(attempt);
    const bool good = attempt.result == Result::kGood;
    // Good attempts are logged only when verbose; failed ones always are, including those a retry
    // later makes good.
    if (good && !log_->Verbose()) return;
    std::string line = std::string(good ? "good " : "FAILED ") + what + " " + described + ": " +
                       ResultText(attempt.result);
    if (attempt.result == Result::kRefused && attempt.nakCode)
      line += std::string(" code ") + attempt.nakCode;
    if (attempt.result == Result::kLineError) line += ": " + attempt.error;
    log_->Line(line + "; request " + HexBytes(attempt.request) + "; reply " +
               HexBytes(attempt.reply));
  });
  device.counters.retries += outcome.retries;
  device.Settle(outcome.result);
  if (device.Follow(outcome.result, clock_->SteadyMs(), policy_))
    log_->Line("demoted entry " + std::to_string(device.entry.entry) + " for " +
               std::to_string(policy_.demoteForMs) + " ms after " +
               std::to_string(device.failedInRow) + " failed transactions in a row");
  // Closed only after RunCommand has returned, since it works on a reference to this line.
  if (outcome.result == Result::kLineError) line_->Close(outcome.last.error);
  return outcome;
}

void Driver::TakeValues(HostCommand& command) {
  const int64_t now = NowMs();
  for (const ComPtr<HostTag>& held : command.Tags()) {
    HostTag& tag = *held.Get();
    try {
      // Converted before KeepAsGood, so a value that is not a number throws first and the previous
      // good one can be restored. The try is per tag, so one bad value does not cost the others
      // theirs.
      const double number = NumberOf(tag.Value());
      tag.KeepAsGood();
      table_->SetGood(tag.Row(), number, tag.Value().vt == VT_BOOL, now);
    } catch (const std::exception&) {
      tag.RestoreGood();
      table_->SetQuality(tag.Row(), KV_QUALITY_BAD, "value not decoded");
    }
  }
}

void Driver::MarkTags(HostCommand& command, int32_t quality, const std::string& reason) {
  for (const ComPtr<HostTag>& held : command.Tags()) {
    // The tag goes back to its last good value; the table is told only the quality and the reason.
    held->RestoreGood();
    table_->SetQuality(held->Row(), quality, reason);
  }
}

void Driver::PublishLinkTags() {
  const int64_t now = NowMs();
  for (TagSlot& slot : slots_) {
    // Item tags get their values from read commands, so only link-status tags are filled here.
    if (!slot.valid || slot.kind == TagKind::kItem) continue;
    const DeviceState* device = DeviceOf(*slot.tag.Get());
    const bool value = link_.TagValue(slot.kind, device);
    Variant variant = IntegerValue(value ? 1 : 0);
    slot.tag->SetValue(&variant);
    slot.tag->KeepAsGood();
    table_->SetGood(slot.tag->Row(), value ? 1 : 0, false, now);
  }
}

DeviceState* Driver::DeviceOf(const HostTag& tag) {
  // The cast is needed because GetDeviceIndex is not const. The result can be null, which Scan
  // checks.
  return link_.Device(const_cast<HostTag&>(tag).GetDeviceIndex());
}

std::string Driver::Describe(const HostCommand& command) const {
  const HostTag& first = command.FirstTag();
  // A tag's row doubles as its index in slots_, as AddTags adds table rows and slots in the same
  // order; `at` throws if they ever disagree.
  const auto& slot = slots_.at(static_cast<size_t>(first.Row()));
  std::string text = slot.name + " (" + first.Address() + ")";
  // Three merged tags read as the first one's name and address, then " and 2 more".
  if (command.Tags().size() > 1)
    text += " and " + std::to_string(command.Tags().size() - 1) + " more";
  return text;
}

}  // namespace kv::kernel
