// Register and bit values of an inverter, and the gateway exceptions of bad values.
#include "serve/modbus/ModbusAnswer.h"

#include <cmath>

#include "values/TagFormat.h"

namespace kvhost {
namespace {

constexpr uint16_t kNoAge = 65535;

size_t RowOf(const PointDef& point) {
  return static_cast<size_t>(&point - kPoints);
}

bool IsLink(const PointDef& point) {
  return point.sub < 0;
}

// False while the inverter is silent: its DEVICELINK tag is 0 or not good.
bool Answering(const GatewayView& view, const GatewayDevice& device) {
  const PointDef* link = FindPoint(PointTableInput, 6);
  const KvTagRecord* tag = link ? view.Point(device, RowOf(*link)) : nullptr;
  return tag && tag->quality == KV_QUALITY_GOOD && tag->value != 0;
}

uint16_t Clamp(double value) {
  if (!(value > 0)) return 0;
  return value >= 65535 ? 65535 : static_cast<uint16_t>(std::lround(value));
}

uint16_t AgeOf(const KvTagRecord* tag, int64_t now) {
  if (!tag || tag->timeStamp == 0) return kNoAge;
  const int64_t tenths = (now - tag->timeStamp) / 100;
  return tenths < 0 ? 0 : tenths >= kNoAge ? kNoAge : static_cast<uint16_t>(tenths);
}

// One register or bit; false when its value must not be given.
bool ReadOne(const GatewayView& view, const GatewayDevice& device, bool answering, PointTable table,
             uint16_t address, int64_t now, uint16_t& out) {
  out = 0;
  const PointDef* point = FindPoint(table, address);
  if (table == PointTableInput && !point && address >= kAgeBase) {
    const bool quality = address >= kQualityBase;
    const PointDef* of =
        FindPoint(table, static_cast<uint16_t>(address - (quality ? kQualityBase : kAgeBase)));
    if (!of) return true;
    const KvTagRecord* tag = view.Point(device, RowOf(*of));
    out =
        quality ? static_cast<uint16_t>(tag ? tag->quality : KV_QUALITY_NOT_READ) : AgeOf(tag, now);
    return true;
  }
  if (!point) return true;  // a gap reads 0
  const KvTagRecord* tag = view.Point(device, RowOf(*point));
  if (IsLink(*point)) {
    out = tag && tag->quality == KV_QUALITY_GOOD && tag->value != 0 ? 1 : 0;
    return true;
  }
  if (!tag) return false;
  if (table == PointTableHolding && (tag->access == 1)) {
    // A write-only item: the value last asked for.
    out = tag->writeState == KV_WRITE_NONE ? 0 : Clamp(tag->writeValue);
    return true;
  }
  if (!answering || tag->quality != KV_QUALITY_GOOD) return false;
  out = Clamp(tag->value);
  return true;
}

}  // namespace

ModbusException ReadPoints(const GatewayView& view, const GatewayDevice& device, PointTable table,
                           uint16_t first, uint16_t count, uint16_t* out) {
  const bool answering = Answering(view, device);
  const int64_t now = NowMs();
  bool failed = false;
  for (uint16_t i = 0; i < count; ++i)
    if (!ReadOne(view, device, answering, table, static_cast<uint16_t>(first + i), now, out[i]))
      failed = true;
  return failed ? ModbusExceptionGatewayTarget : ModbusExceptionNone;
}

}  // namespace kvhost
