// The web page's JSON, built from the gateway's view.
#include "serve/http/HttpJson.h"

#include <cmath>
#include <map>

#include "serve/gateway/PointTable.h"
#include "serve/http/DeviceCounters.h"
#include "serve/http/TagUnits.h"
#include "values/AlarmNames.h"
#include "values/NakMeanings.h"

namespace kvhost {
namespace {

using nlohmann::json;

json ValueJson(const KvTagRecord& record) {
  // The tag's unit brings the divisor: with a divisor of 100, a raw 5000 gives the value 50. "raw"
  // stays undivided.
  const TagUnit unit = UnitOf(record);
  json value = {{"raw", record.value},
                {"value", record.value / unit.divisor},
                {"unit", unit.unit},
                {"quality", record.quality},
                {"qualityText", QualityText(record.quality)},
                {"time", record.timeStamp}};
  // A tag not read yet has no meaningful number, so the value becomes null instead of a 0 that
  // looks measured.
  if (record.quality == KV_QUALITY_NOT_READ) value["value"] = nullptr;
  return value;
}

json TagJson(const GatewayChannel& channel, const KvTagRecord& record) {
  // Starts from the value's keys and adds the tag's own to the same flat object.
  json tag = ValueJson(record);
  tag["channel"] = channel.number;
  tag["name"] = record.name;
  tag["address"] = record.address;
  tag["access"] = record.access == 0 ? "read" : record.access == 1 ? "write" : "read/write";
  tag["device"] = record.device;
  tag["boolean"] = record.isBoolean != 0;
  tag["trend"] = Trended(record);
  return tag;
}

json AlarmJson(const KvTagRecord* record) {
  // A missing record and one not read yet both become JSON null, so that neither is taken for an
  // alarm code.
  if (!record || record->quality == KV_QUALITY_NOT_READ) return nullptr;
  // The record holds a double; rounding rather than truncating keeps 15.9999 from becoming 15.
  const int code = static_cast<int>(std::lround(record->value));
  return {{"code", code}, {"text", AlarmText(code)}, {"quality", record->quality}};
}

// Why an inverter does not answer, for its greyed-out panel.
std::string Reason(const DeviceCounters& counters) {
  // polled is also false in default counters, so DeviceJson checks that the status line was found
  // before it calls this.
  if (!counters.polled) return "not polled: its ENDEVICELINK is off";
  const auto count = [&](const char* name) {
    const auto found = counters.counts.find(name);
    return found == counters.counts.end() ? int64_t{0} : found->second;
  };
  std::string reason = "no reply";
  // These must match the names CountersOf takes from the status text, or the count reads as 0 and
  // the kind is left out.
  const char* const kinds[] = {"time-outs", "cut short", "wrong sums", "undecoded"};
  std::string kindsText;
  for (const char* kind : kinds)
    if (count(kind) > 0)
      kindsText +=
          (kindsText.empty() ? "" : ", ") + std::string(kind) + " " + std::to_string(count(kind));
  // With 3 time-outs and 1 undecoded reply this gives "no reply: time-outs 3, undecoded 1"; with
  // none of the kinds counted, just "no reply".
  return kindsText.empty() ? reason : reason + ": " + kindsText;
}

json DeviceJson(const GatewayView& view, const GatewayDevice& device) {
  const GatewayChannel* channel = view.Channel(device.channel);
  // When the view lacks the channel, the default counters have found false, which leads to a null
  // link below.
  const DeviceCounters counters =
      channel ? CountersOf(channel->deviceStatus, device.entry) : DeviceCounters();
  json values = json::object();
  const KvTagRecord* latest = nullptr;
  const KvTagRecord* previous = nullptr;
  const KvTagRecord* link = nullptr;
  // The row's index in kPoints is also the key by which the view finds the device's record, so the
  // two must stay in step.
  for (size_t row = 0; row < std::size(kPoints); ++row) {
    const PointDef& point = kPoints[row];
    const KvTagRecord* record = view.Point(device, row);
    // Holding registers are left out of the device's values; TagsJson does not filter them.
    if (!record || point.table == PointTableHolding) continue;
    // The alarm history's reply holds the previous code first, the latest second.
    if (std::string(point.item) == "ALM") (point.sub == 1 ? latest : previous) = record;
    if (std::string(point.item) == "DEVICELINK") link = record;
    // The first record with a key wins. The alarm and link records are picked out above this line,
    // so a repeated key does not hide them.
    if (values.contains(point.key)) continue;
    json value = ValueJson(*record);
    // Replaces the unit and value that ValueJson took from the tag with those of the point table;
    // raw, quality and time stay. The null for an unread tag must be set again here, since the
    // value is overwritten.
    value["unit"] = point.unit;
    value["value"] = record->quality == KV_QUALITY_NOT_READ ? json(nullptr)
                                                            : json(record->value / point.divisor);
    values[point.key] = value;
  }
  // The station the driver reports goes before the one in the device's record, which serves only
  // while the status text names none.
  json answer = {{"entry", device.entry},
                 {"channel", device.channel},
                 {"station", counters.station >= 0 ? counters.station : device.station},
                 {"type", device.type},
                 {"name", device.name},
                 {"values", values},
                 {"alarms", {{"latest", AlarmJson(latest)}, {"previous", AlarmJson(previous)}}},
                 {"polled", counters.polled},
                 {"counters", counters.counts}};
  // "link" has three states: null while nothing is known, then true or false. All three conditions
  // must be ruled out before link->value and the counters mean anything.
  if (!link || link->quality == KV_QUALITY_NOT_READ || !counters.found) {
    answer["link"] = nullptr;
    answer["reason"] = "not polled yet";
  } else {
    // The link tag decides up or down; the counters only supply the reason when it is down.
    const bool up = std::lround(link->value) == 1;
    answer["link"] = up;
    answer["reason"] = up ? "" : Reason(counters);
  }
  return answer;
}

json ChannelJson(const GatewayChannel& channel) {
  return {{"number", channel.number},
          {"name", channel.name},
          {"port", channel.state.port},
          {"device", channel.state.device},
          {"line", channel.state.line},
          {"lineUp", channel.state.lineUp != 0},
          {"scans", channel.state.scans},
          {"lastScan", channel.state.lastScan},
          {"pendingWrites", channel.state.pendingWrites}};
}

// The entries of `after` that are not in `before` as they are.
json Changed(const json& before, const json& after) {
  // Entries are compared by position, so both lists must keep the same order. From [a, b] to [a,
  // c, d] the answer is [c, d]; entries beyond the end of `before` count as changed.
  json changed = json::array();
  for (size_t i = 0; i < after.size(); ++i)
    if (i >= before.size() || before[i] != after[i]) changed.push_back(after[i]);
  return changed;
}

}  // namespace

json ChannelsJson(const GatewayView& view) {
  json channels = json::array();
  for (const GatewayChannel& channel : view.channels) channels.push_back(ChannelJson(channel));
  return channels;
}

json DevicesJson(const GatewayView& view) {
  json devices = json::array();
  for (const GatewayDevice& device : view.devices) devices.push_back(DeviceJson(view, device));
  return devices;
}

json TagsJson(const GatewayView& view) {
  json tags = json::array();
  // Tags come channel by channel in the order of the view, the order Changed relies on.
  for (const GatewayChannel& channel : view.channels)
    for (const KvTagRecord& record : channel.tags) tags.push_back(TagJson(channel, record));
  return tags;
}

json StateJson(const GatewayView& view, const std::string& gateway) {
  return {{"gateway", gateway},           {"serial", view.serial},
          {"taken", view.takenMs},        {"channels", ChannelsJson(view)},
          {"devices", DevicesJson(view)}, {"tags", TagsJson(view)}};
}

json ChangesJson(const GatewayView& before, const GatewayView& after) {
  // Both views are turned into JSON in full and then compared, so an entry with one changed field
  // is sent whole, with the keys that identify it.
  return {{"serial", after.serial},
          {"taken", after.takenMs},
          {"channels", Changed(ChannelsJson(before), ChannelsJson(after))},
          {"devices", Changed(DevicesJson(before), DevicesJson(after))},
          {"tags", Changed(TagsJson(before), TagsJson(after))}};
}

json OutcomeJson(const WriteOutcome& outcome) {
  json answer = {{"result", WriteResultName(outcome.result)},
                 {"acknowledged", outcome.Acknowledged()},
                 {"message", outcome.message}};
  // The NAK keys are present only for a refusal with a code, so a reader must not expect them in
  // every answer.
  if (outcome.nakCode != 0) {
    // A string of one character, because the library would write a bare char as a number.
    answer["nak"] = std::string(1, outcome.nakCode);
    answer["nakMeaning"] = NakMeaning(outcome.nakCode);
  }
  return answer;
}

}  // namespace kvhost
