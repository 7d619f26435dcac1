// Look-ups in a view of the gateway.
#include "serve/gateway/GatewayView.h"

namespace kvhost {

const GatewayChannel* GatewayView::Channel(int32_t number) const {
  for (const GatewayChannel& channel : channels)
    if (channel.number == number) return &channel;
  return nullptr;
}

// At most one device can match, since Gateway::Prepare() refuses an entry found on two channels.
const GatewayDevice* GatewayView::Device(int32_t entry) const {
  for (const GatewayDevice& device : devices)
    if (device.entry == entry) return &device;
  return nullptr;
}

// Null covers a channel without tags yet, a row without an index and the index -1. The pointer
// lasts as long as this view does.
const KvTagRecord* GatewayView::Point(const GatewayDevice& device, size_t row) const {
  const GatewayChannel* channel = Channel(device.channel);
  if (!channel || row >= device.points.size()) return nullptr;
  const int32_t index = device.points[row];
  if (index < 0 || static_cast<size_t>(index) >= channel->tags.size()) return nullptr;
  return &channel->tags[static_cast<size_t>(index)];
}

}  // namespace kvhost
