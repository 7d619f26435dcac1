// Why a tag's value is not good, read from the driver's scan text.
#include "values/TagReasons.h"

#include "values/NakMeanings.h"
#include "values/TagFormat.h"

namespace kvhost {
namespace {

// Works out why a tag's quality is not good and words it for display. The scan text is cut after
// its failed mark into parts, and each part that parses becomes a failure naming one tag. For a
// tag that is not good, TagReasons tries the record's own reason, then polling being off, then the
// first failure that names the tag or covers its request. ExplainFailure adds the NAK meanings on
// the way, and QualityText joins a finished reason to the quality word.
constexpr const char* kFailed = "; failed: ";

struct Failure {
  std::string name;
  bool more = false;  // "and N more": other tags of the same request
  std::string reason;
};

// Empty parts are kept, so an empty text gives one empty part. The separator must not be empty, or
// start would never move on.
std::vector<std::string> Split(const std::string& text, const std::string& separator) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find(separator, start);
    if (end == std::string::npos) end = text.size();
    parts.push_back(text.substr(start, end - start));
    start = end + separator.size();
  }
  return parts;
}

// "freq (FRE_OUTPUT1:0) and 2 more: no reply (time-out)"
bool ParseFailure(const std::string& text, Failure& failure) {
  const size_t open = text.find(" (");
  // A mark that is not found hands npos on to the next search, so the one test of colon below
  // covers all three.
  const size_t close = open == std::string::npos ? open : text.find(')', open);
  const size_t colon = close == std::string::npos ? close : text.find(": ", close);
  if (colon == std::string::npos) return false;
  failure.name = text.substr(0, open);
  failure.more = text.compare(close + 1, 5, " and ") == 0;
  failure.reason = ExplainFailure(text.substr(colon + 2));
  return true;
}

std::vector<Failure> Failures(const std::string& scanText) {
  std::vector<Failure> failures;
  const size_t start = scanText.find(kFailed);
  if (start == std::string::npos) return failures;
  // A part without the brackets and the colon is dropped, so other text after the failures adds
  // nothing.
  for (const std::string& part : Split(scanText.substr(start + std::string(kFailed).size()), "; "))
    if (Failure failure; ParseFailure(part, failure)) failures.push_back(failure);
  return failures;
}

// The pointer leads into `tags` and lasts only as long as that vector is unchanged; TagReasons
// compares it with a tag's own address.
const KvTagRecord* Named(const std::vector<KvTagRecord>& tags, const std::string& name) {
  for (const KvTagRecord& tag : tags)
    if (name == tag.name) return &tag;
  return nullptr;
}

bool LinePollingOff(const std::string& deviceStatus) {
  const std::string first = deviceStatus.substr(0, deviceStatus.find('\n'));
  return first.find(", not polled") != std::string::npos;
}

}  // namespace

std::vector<std::string> TagReasons(const std::string& scanText, const std::string& deviceStatus,
                                    const std::vector<KvTagRecord>& tags) {
  std::vector<std::string> reasons(tags.size());
  const std::vector<Failure> failures = Failures(scanText);
  for (size_t i = 0; i < tags.size(); ++i) {
    const KvTagRecord& tag = tags[i];
    if (tag.quality == KV_QUALITY_GOOD) continue;
    // Empty also when the record has no reason field, and then the tag falls through to the scan
    // text.
    if (std::string own = KernelReason(tag); !own.empty()) {
      reasons[i] = ExplainFailure(own);
      continue;
    }
    if (tag.quality == KV_QUALITY_OUT_OF_SERVICE) {
      reasons[i] = LinePollingOff(deviceStatus) ? "the line's polling is off (ENCOMMLINK)"
                                                : "its inverter's polling is off (ENDEVICELINK)";
      continue;
    }
    for (const Failure& failure : failures) {
      const KvTagRecord* first = Named(tags, failure.name);
      if (!first) continue;
      // "and N more" names only one tag of the request, so the others are known by device and
      // item: a failure naming STS1:0 also covers STS1:3 of the same device.
      const bool sameRequest = failure.more && first->device == tag.device &&
                               ItemOf(first->address) == ItemOf(tag.address);
      if (first == &tag || sameRequest) {
        reasons[i] = failure.reason;
        break;
      }
    }
  }
  return reasons;
}

std::string ExplainFailure(const std::string& text) {
  std::string explained = text;
  for (const char nak : {'0', '1', '2', '3', '4', '5', '7', 'A', 'B', 'C'}) {
    const std::string code = std::string("(NAK ") + nak + ")";
    // The replaced text has a colon where the code had its bracket, so it does not match again and
    // no meaning is added twice.
    for (size_t at = explained.find(code); at != std::string::npos;
         at = explained.find(code, at + 1)) {
      const std::string with = std::string("(NAK ") + nak + ": " + NakMeaning(nak) + ")";
      explained.replace(at, code.size(), with);
    }
  }
  return explained;
}

std::string QualityText(const KvTagRecord& tag, const std::string& reason) {
  const std::string beside = reason.empty() ? std::string() : ": " + reason;
  switch (tag.quality) {
    case KV_QUALITY_GOOD:
      return "good";
    case KV_QUALITY_BAD:
      return "BAD" + (reason.empty() ? std::string(" (no reason given; see the log)") : beside);
    case KV_QUALITY_NOT_READ:
      return "not read" + beside;
    case KV_QUALITY_INVALID:
      return "INVALID" + beside;
    case KV_QUALITY_OUT_OF_SERVICE:
      return "off" + beside;
    default:
      return "?";
  }
}

}  // namespace kvhost
