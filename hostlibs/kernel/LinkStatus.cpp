// Line and device link states and the link-status tags' values.
#include "hostlibs/kernel/LinkStatus.h"

namespace kv::kernel {

TagKind TagKindOf(const std::string& itemName) {
  if (itemName == "COMMLINK") return TagKind::kCommLink;
  if (itemName == "DEVICELINK") return TagKind::kDeviceLink;
  if (itemName == "ENCOMMLINK") return TagKind::kEnCommLink;
  if (itemName == "ENDEVICELINK") return TagKind::kEnDeviceLink;
  // Matching is exact, capitals included, so "commlink" is an ordinary item.
  return TagKind::kItem;
}

bool Answered(Result result) {
  return result == Result::kGood || result == Result::kRefused;
}

// Adding an entry number again replaces only the stored entry; the rest of that device's state
// stays.
void LinkStatus::AddDevice(const DeviceEntry& entry) {
  devices_[entry.entry].entry = entry;
}

// The pointer outlives later AddDevice calls, since a map does not move its nodes.
DeviceState* LinkStatus::Device(int32_t entry) {
  const auto found = devices_.find(entry);
  return found == devices_.end() ? nullptr : &found->second;
}

void LinkStatus::BeginScan() {
  for (auto& [entry, device] : devices_) device.skipThisScan = false;
}

void LinkStatus::EndScan(bool lineOpen, int32_t sent, int32_t answered) {
  // Three requests without an answer take the line down; with none sent, an open line counts as up
  // because silence proves nothing.
  lineUp_ = lineOpen && (sent == 0 || answered > 0);
}

bool LinkStatus::TagValue(TagKind kind, const DeviceState* device) const {
  switch (kind) {
    case TagKind::kCommLink:
      return linePolled_ && lineUp_;
    case TagKind::kEnCommLink:
      return linePolled_;
    case TagKind::kDeviceLink:
      // The null test must come first; a demoted device reads false even while `linked` is set.
      return device && linePolled_ && device->polled && device->linked && !device->Demoted();
    case TagKind::kEnDeviceLink:
      // Gives the device's own switch, even when the line is not polled.
      return device && device->polled;
    case TagKind::kItem:
      break;
  }
  return false;
}

std::string LinkStatus::DeviceLines() const {
  std::string text;
  for (const auto& [entry, device] : devices_) {
    text += '\n';
    text += device.StatusLine();
  }
  return text;
}

}  // namespace kv::kernel
