// The trend file: a CSV row per scan, a column per tag read.
#include "views/Trend.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>

#include "values/Failure.h"
#include "values/TagFormat.h"
#include "values/TagReasons.h"

namespace kvhost {
namespace {

// A CSV field; quoted when it holds a comma or a quote.
std::string Field(const std::string& text) {
  if (text.find_first_of(",\"") == std::string::npos) return text;
  std::string quoted = "\"";
  for (char c : text) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  return quoted + "\"";
}

std::string Header(const Tag& tag, int32_t channel, bool prefixed) {
  std::string name = prefixed ? "ch" + std::to_string(channel) + "." + tag.name : tag.name;
  const std::string unit = UnitOf(tag.address);
  if (!unit.empty()) name += " (" + unit + ")";
  return Field(name);
}

const KvTagRecord* Find(const ScanSnapshot& snapshot, const std::string& name, size_t& index) {
  for (index = 0; index < snapshot.tags.size(); ++index)
    if (name == snapshot.tags[index].name) return &snapshot.tags[index];
  return nullptr;
}

}  // namespace

Trend::Trend(const std::string& path, const std::vector<Channel>& channels)
    : path_(path), file_(std::fopen(path.c_str(), "w")) {
  if (!file_)
    throw Failure(path, std::string("cannot write the trend file: ") + std::strerror(errno));
  std::string header = "time,channel,scan";
  for (size_t c = 0; c < channels.size(); ++c) {
    const auto number = static_cast<int32_t>(c + 1);
    for (const Tag& tag : channels[c].tags) {
      if (IsWriteOnly(tag.address)) continue;
      columns_.push_back({number, tag.name});
      // Appended piece by piece: GCC 12 misreads a literal plus a temporary at -O3.
      header += ',';
      header += Header(tag, number, channels.size() > 1);
    }
  }
  std::fprintf(file_, "%s,bad,writes\n", header.c_str());
  std::fflush(file_);
}

Trend::~Trend() {
  std::fclose(file_);
}

// The writes whose state changed since the last row: "set wrote 30.00 Hz; ...".
std::string Trend::Writes(const ScanSnapshot& snapshot) {
  std::string text;
  for (const KvTagRecord& tag : snapshot.tags) {
    if (tag.writeState == KV_WRITE_NONE) continue;
    WriteSeen& seen = writes_[{snapshot.number, tag.name}];
    if (seen.state == tag.writeState && seen.time == tag.writeTime) continue;
    seen = {tag.writeState, tag.writeTime};
    text += (text.empty() ? "" : "; ") + std::string(tag.name) + " " + FormatWrite(tag);
  }
  return text;
}

void Trend::Record(const ScanSnapshot& snapshot) {
  std::lock_guard lock(mutex_);
  // Rows in order even when the system clock steps back.
  lastTime_ = std::max(lastTime_, NowMs());
  std::string row = FormatTime(lastTime_) + "," + std::to_string(snapshot.number) + "," +
                    std::to_string(snapshot.scans);
  std::string bad;
  for (const Column& column : columns_) {
    row += ",";
    size_t index = 0;
    const KvTagRecord* tag =
        column.channel == snapshot.number ? Find(snapshot, column.tag, index) : nullptr;
    if (!tag) continue;
    if (tag->quality == KV_QUALITY_GOOD) {
      row += PlainValue(tag->address, tag->value);
      continue;
    }
    const std::string reason = index < snapshot.reasons.size() ? snapshot.reasons[index] : "";
    bad += (bad.empty() ? "" : "; ") + std::string(tag->name) + " " + QualityText(*tag, reason);
  }
  row += ',';
  row += Field(bad);
  row += ',';
  row += Field(Writes(snapshot));
  std::fprintf(file_, "%s\n", row.c_str());
  std::fflush(file_);
}

}  // namespace kvhost
