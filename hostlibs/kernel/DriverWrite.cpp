// OnDataWrite: the queued writes through their write commands, acknowledged or reported. A
// refusal of the inverter ends a write; a failure on the line keeps it until it expires.
#include "hostlibs/kernel/Clock.h"
#include "hostlibs/kernel/Driver.h"
#include "hostlibs/kernel/FailureText.h"
#include "hostlibs/kernel/SinkCalls.h"
#include "hostlibs/kernel/WriteOutcome.h"

namespace kv::kernel {

// Reports the writes that were lost, then walks the queue once and returns a summary text. Dropped
// and expired writes are collected first and count as failures even if every write sent in this
// pass succeeds. In the walk, link tags are applied here, a write whose device is not polled or is
// demoted is marked waiting, and the others go through WriteOne, which builds a command, transacts
// it and tells the table the result. All of these share one failures list, which ends the text
// and, when empty, makes allGood true; a waiting write adds nothing to it.
std::string Driver::WritePass(bool& allGood) {
  std::vector<std::string> failures;
  for (const std::string& dropped : table_->TakeDropped()) {
    failures.push_back(dropped + ": dropped, the write queue was full");
    log_->Line("FAILED write " + dropped + ": dropped, the write queue was full");
  }
  ExpireWrites(failures);
  int32_t sent = 0;
  int32_t done = 0;
  // The result is not looked at: with the line still closed, the loop goes on to apply link tags
  // and mark waiting writes.
  line_->Reopen();
  for (const QueuedWrite& write : table_->Writes()) {
    const TagSlot& slot = slots_.at(static_cast<size_t>(write.tag));
    // Link tags must come before the device checks; otherwise a write that turns a device's
    // polling on would wait because that device is not polled.
    if (slot.kind != TagKind::kItem) {
      WriteLinkTag(write);
      continue;
    }
    DeviceState* device = DeviceOf(*slot.tag.Get());
    if (!device || !link_.Polls(*device)) {
      table_->WriteWaiting(write, "waiting: its device is not polled");
      continue;
    }
    if (!device->MayAsk(clock_->SteadyMs())) {
      table_->WriteWaiting(write, "waiting: its device is demoted");
      continue;
    }
    // Counts attempts before their result is known: three tries with one refusal read "3 writes
    // sent, 2 acknowledged; failed: ...".
    ++sent;
    if (WriteOne(write, failures)) ++done;
  }
  allGood = failures.empty();
  std::string text =
      std::to_string(sent) + " writes sent, " + std::to_string(done) + " acknowledged";
  return WithFailures(text, failures);
}

// Writes older than the channel's expiry leave the queue unsent.
void Driver::ExpireWrites(std::vector<std::string>& failures) {
  const std::string expired = ExpiryText(policy_.writeExpiryMs);
  for (const std::string& named : table_->TakeExpired(policy_.writeExpiryMs, expired, NowMs())) {
    failures.push_back(named + ": " + expired);
    log_->Line("FAILED write " + named + ": " + expired);
  }
}

// One write through a write command set up by the driver for the tag's new value.
bool Driver::WriteOne(const QueuedWrite& write, std::vector<std::string>& failures) {
  TagSlot& slot = slots_.at(static_cast<size_t>(write.tag));
  HostTag& tag = *slot.tag.Get();
  // Dereferenced without a check because WritePass comes here only after DeviceOf has given a
  // device for this tag.
  DeviceState& device = *DeviceOf(tag);
  const std::string named =
      slot.name + " (" + tag.Address() + ") = " + ValueText(write.value.number);
  // Must be set before SetupCommand, as GetWriteValue hands the driver this value. An integral 50
  // is stored as an integer, 49.5 as a real.
  tag.SetWrite(write.value.integral ? IntegerValue(static_cast<int32_t>(write.value.number))
                                    : RealValue(write.value.number));
  const auto command = Make<HostCommand>(&tag, true);
  // A zero return is not enough, since a request never set comes back as an empty frame. The
  // emptiness test must precede front(), which needs an element.
  const bool built =
      sink_->SetupCommand(&tag, command.Get(), reads_.Get(), tagManager_.Get()) == 0 &&
      !command->Frames().empty() && !command->Frames().front().empty();
  if (!built) {
    const std::string reason = "the driver could not build the write request";
    table_->WriteRejected(write, reason, NowMs());
    failures.push_back(named + ": " + reason);
    log_->Line("FAILED write " + named + ": " + reason);
    return false;
  }
  const Outcome outcome = Transact(*command.Get(), device, "write");
  if (outcome.result == Result::kGood) {
    TakeValues(*command.Get());
    table_->WriteDone(write, NowMs());
    return true;
  }
  // A failed exchange must not leave its own value on the tag, so the one from the last good
  // transaction returns.
  tag.RestoreGood();
  const std::string reason = FailureReason(outcome);
  if (EndsWrite(outcome)) {
    const std::string refused = reason + ": " + RefusalMeaning(outcome.last.nakCode);
    table_->WriteRefused(write, refused, NowMs());
    failures.push_back(named + ": " + refused + "; not sent again");
    log_->Line("FAILED write " + named + ": " + refused + "; not sent again");
    return false;
  }
  // Unlike the endings above, this one goes to the table and the failures list without a log line
  // here.
  table_->WriteFailed(write, reason, NowMs());
  failures.push_back(named + ": " + reason + "; kept for the next write pass");
  return false;
}

// ENCOMMLINK and ENDEVICELINK: polling of the line or of one device on or off.
void Driver::WriteLinkTag(const QueuedWrite& write) {
  TagSlot& slot = slots_.at(static_cast<size_t>(write.tag));
  // Any number other than 0 means on, so 1 and -1 act alike.
  const bool on = write.value.number != 0;
  if (slot.kind == TagKind::kEnCommLink) link_.SetLinePolled(on);
  if (slot.kind == TagKind::kEnDeviceLink)
    if (DeviceState* device = DeviceOf(*slot.tag.Get())) device->polled = on;
  log_->Line("polling of " + slot.name + " (" + slot.tag->Address() + ") " + (on ? "on" : "off"));
  table_->WriteDone(write, NowMs());
  PublishLinkTags();
}

}  // namespace kv::kernel
