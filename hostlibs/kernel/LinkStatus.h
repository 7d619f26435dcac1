// The link status of a channel: whether the line and each device are polled and answered,
// and the values of the link-status tags.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "hostlibs/kernel/DeviceState.h"

namespace kv::kernel {

// What a tag is to the kernel.
enum class TagKind { kItem, kCommLink, kDeviceLink, kEnCommLink, kEnDeviceLink };

// "COMMLINK" and the other link-status items; kItem for anything else.
TagKind TagKindOf(const std::string& itemName);

// A good reply or a refusal: the device is on the line.
bool Answered(Result result);

class LinkStatus {
 public:
  void AddDevice(const DeviceEntry& entry);
  // The device of entry `entry`, or null.
  DeviceState* Device(int32_t entry);
  const std::map<int32_t, DeviceState>& Devices() const { return devices_; }

  void BeginScan();
  // The line is up when it is open and some device answered, or nothing was sent.
  void EndScan(bool lineOpen, int32_t sent, int32_t answered);
  bool LineUp() const { return lineUp_; }
  bool LinePolled() const { return linePolled_; }
  void SetLinePolled(bool polled) { linePolled_ = polled; }
  // Requests may go to `device`: the line and the device are polled.
  bool Polls(const DeviceState& device) const { return linePolled_ && device.polled; }

  // The value of a link-status tag; `device` is the tag's device, null when it has none.
  bool TagValue(TagKind kind, const DeviceState* device) const;
  // One status line per device.
  std::string DeviceLines() const;

 private:
  std::map<int32_t, DeviceState> devices_;
  bool linePolled_ = true;
  bool lineUp_ = false;
};

}  // namespace kv::kernel
