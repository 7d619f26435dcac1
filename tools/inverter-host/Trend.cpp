#include "Trend.h"

#include <cerrno>
#include <cstring>
#include <ctime>

#include "Failure.h"
#include "TagFormat.h"

namespace kvhost {
namespace {

// "2026-12-23T21:57:05.123Z"
std::string IsoTime(int64_t ms) {
  const std::time_t seconds = static_cast<std::time_t>(ms / 1000);
  std::tm utc{};
  const std::tm* parts = std::gmtime(&seconds);
  if (parts) utc = *parts;
  char text[96];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900,
                utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec,
                static_cast<int>(ms % 1000));
  return text;
}

// A CSV field; quoted when it holds a comma or a quote.
std::string Field(const std::string& text) {
  if (text.find_first_of(",\"") == std::string::npos) return text;
  std::string quoted = "\"";
  for (char c : text) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  return quoted + "\"";
}

}  // namespace

Trend::Trend(const std::string& path) : path_(path), file_(std::fopen(path.c_str(), "w")) {
  if (!file_)
    throw Failure(path, std::string("cannot write the trend file: ") + std::strerror(errno));
  std::fputs("time,channel,tag,address,value,quality,shown\n", file_);
}

Trend::~Trend() {
  std::fclose(file_);
}

void Trend::Record(const ScanSnapshot& snapshot) {
  std::lock_guard lock(mutex_);
  for (const KvTagRecord& tag : snapshot.tags) {
    if (tag.timeStamp <= 0 || tag.access == 1) continue;
    int64_t& last = lastStamp_[{snapshot.number, tag.name}];
    if (tag.timeStamp == last) continue;
    last = tag.timeStamp;
    std::fprintf(file_, "%s,%d,%s,%s,%.17g,%s,%s\n", IsoTime(tag.timeStamp).c_str(),
                 snapshot.number, Field(tag.name).c_str(), Field(tag.address).c_str(), tag.value,
                 FormatQuality(tag.quality).c_str(),
                 Field(FormatValue(tag.address, tag.value)).c_str());
  }
  std::fflush(file_);
}

}  // namespace kvhost
