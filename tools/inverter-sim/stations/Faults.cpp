// The ways a station misbehaves, and how they spoil its replies.
#include "stations/Faults.h"

#include <algorithm>
#include <stdexcept>

#include "common/Hex.h"
#include "common/Numbers.h"
#include "stations/Frame.h"

namespace invsim {
namespace {

// Turns fault text into Fault values and back, and spoils replies with the faults set on a
// station. The kKinds table ties each kind to its name and to whether it takes or needs a value;
// parsing and formatting both go by it. FaultSet holds at most one fault of a kind. Apply works
// through the kinds in a fixed order, whatever order they were added in, and then uses up one
// count of each limited fault.
struct KindName {
  FaultKind kind;
  const char* name;
  bool takes_arg;
  bool needs_arg;
};

constexpr KindName kKinds[] = {
    {FaultKind::kNoReply, "no-reply", false, false},
    {FaultKind::kBadSum, "bad-sum", false, false},
    {FaultKind::kNak, "nak", true, true},
    {FaultKind::kShort, "short", true, false},
    {FaultKind::kGarbage, "garbage", true, false},
    {FaultKind::kTrail, "trail", true, false},
    {FaultKind::kDelay, "delay", true, true},
};

constexpr int kMaxBytes = 256;
constexpr int kMaxDelayMs = 60000;
constexpr int kDefaultGarbage = 4;
constexpr char kGarbage[] = {'\xFF', '\x7E', '\x00', '\xA5'};

const KindName& FindKind(std::string_view name) {
  for (const KindName& kind : kKinds) {
    if (name == kind.name) return kind;
  }
  // The names in this message are written out by hand, so a kind added to kKinds has to be added
  // here too.
  throw std::invalid_argument(
      "unknown fault '" + std::string(name) +
      "' (no-reply, bad-sum, nak=X, short[=N], garbage[=N], trail[=N], delay=MS)");
}

// Each FaultKind must have a row in kKinds, since the result of the search is dereferenced without
// a test for the end.
const KindName& NameOf(FaultKind kind) {
  return *std::find_if(std::begin(kKinds), std::end(kKinds),
                       [kind](const KindName& k) { return k.kind == kind; });
}

int ParseArg(FaultKind kind, std::string_view text) {
  if (kind == FaultKind::kNak) {
    if (text.size() != 1 || HexDigitValue(text[0]) < 0) {
      throw std::invalid_argument("nak needs one error code digit 0-9 or A-F");
    }
    // The code is kept as a character, not as its value: 9 is stored as 57, which Apply and
    // FormatFault cast back to '9'.
    return ToHex(static_cast<uint32_t>(HexDigitValue(text[0])), 1)[0];
  }
  const long max = kind == FaultKind::kDelay ? kMaxDelayMs : kMaxBytes;
  const auto value = ParseInteger(text, 0, max);
  if (!value) {
    throw std::invalid_argument("bad value '" + std::string(text) + "' for " + NameOf(kind).name +
                                " (0 to " + std::to_string(max) + ")");
  }
  return static_cast<int>(*value);
}

// Replaces the sum check of a data reply by a wrong one; other frames carry none.
void SpoilSum(std::string& reply, size_t end_size) {
  // The size test also keeps front() off an empty reply.
  if (reply.size() < 3 + end_size || reply.front() != kStx) return;
  // The two sum digits stand right before the end: in a reply of 10 characters with a
  // one-character end they start at 7.
  const size_t at = reply.size() - end_size - 2;
  const auto sum = ParseHex(std::string_view(reply).substr(at, 2));
  // Adding one modulo 256 gives a different sum whatever the right one was; FF becomes 00.
  reply.replace(at, 2, ToHex((sum.value_or(0) + 1) & 0xFF, 2));
}

std::string Garbage(int count) {
  std::string bytes;
  // The pattern repeats as needed: a count of 6 gives its four bytes and then the first two again.
  for (int i = 0; i < count; ++i) bytes += kGarbage[i % sizeof(kGarbage)];
  return bytes;
}

}  // namespace

Fault ParseFault(std::string_view text) {
  Fault fault;
  // The count is cut off first, so "delay=200*3" leaves "delay=200" for the rest. It must be at
  // least 1, because 0 in `times` means no limit.
  if (const size_t star = text.find('*'); star != std::string_view::npos) {
    const auto times = ParseInteger(text.substr(star + 1), 1, 1000000);
    if (!times) throw std::invalid_argument("bad count in fault '" + std::string(text) + "'");
    fault.times = static_cast<int>(*times);
    text = text.substr(0, star);
  }
  const size_t equals = text.find('=');
  const KindName& kind = FindKind(text.substr(0, equals));
  fault.kind = kind.kind;
  if (equals == std::string_view::npos) {
    if (kind.needs_arg) throw std::invalid_argument(std::string(kind.name) + " needs =value");
    const bool noise = kind.kind == FaultKind::kGarbage || kind.kind == FaultKind::kTrail;
    // -1 marks a missing value; for a short reply, Apply then keeps half.
    fault.arg = noise ? kDefaultGarbage : -1;
    return fault;
  }
  if (!kind.takes_arg) throw std::invalid_argument(std::string(kind.name) + " takes no value");
  fault.arg = ParseArg(kind.kind, text.substr(equals + 1));
  return fault;
}

// A default noise length is written out, so "garbage" comes back as "garbage=4", while "short"
// without a value stays "short". Either text parses to the same fault again.
std::string FormatFault(const Fault& fault) {
  std::string text = NameOf(fault.kind).name;
  if (fault.kind == FaultKind::kNak) {
    text += '=' + std::string(1, static_cast<char>(fault.arg));
  } else if (fault.arg >= 0 && NameOf(fault.kind).takes_arg) {
    text += '=' + std::to_string(fault.arg);
  }
  if (fault.times > 0) text += '*' + std::to_string(fault.times);
  return text;
}

void FaultSet::Add(const Fault& fault) {
  std::erase_if(faults_, [&](const Fault& f) { return f.kind == fault.kind; });
  faults_.push_back(fault);
}

std::string FaultSet::Describe() const {
  if (faults_.empty()) return "none";
  std::string text;
  for (const Fault& fault : faults_) {
    if (!text.empty()) text += ',';
    text += FormatFault(fault);
  }
  return text;
}

bool FaultSet::Refuses() const {
  return std::any_of(faults_.begin(), faults_.end(),
                     [](const Fault& f) { return f.kind == FaultKind::kNak; });
}

SpoiltReply FaultSet::Apply(std::string reply, int station, std::string_view end) {
  // The pointer returned points into faults_, so it must not be used after faults_ is replaced at
  // the end of Apply.
  auto find = [this](FaultKind kind) {
    auto it = std::find_if(faults_.begin(), faults_.end(),
                           [kind](const Fault& f) { return f.kind == kind; });
    return it == faults_.end() ? nullptr : &*it;
  };
  SpoiltReply out;
  // The NAK takes the reply's place first, so the later faults spoil the NAK. The sum is spoilt
  // before cutting and trailing bytes, because SpoilSum finds it by counting back from an intact
  // end.
  if (const Fault* nak = find(FaultKind::kNak)) {
    reply = NakReply(station, static_cast<char>(nak->arg), end);
  }
  if (find(FaultKind::kBadSum)) SpoilSum(reply, end.size());
  if (const Fault* cut = find(FaultKind::kShort); cut && !reply.empty()) {
    // However large the value, at least the end is lost: of 10 characters with a one-character
    // end, 20 keeps 9, and no value keeps 5.
    const size_t keep = cut->arg < 0 ? reply.size() / 2 : static_cast<size_t>(cut->arg);
    reply.resize(
        std::min(keep, reply.size() - std::min(reply.size(), std::max<size_t>(1, end.size()))));
  }
  if (const Fault* garbage = find(FaultKind::kGarbage)) reply = Garbage(garbage->arg) + reply;
  if (const Fault* trail = find(FaultKind::kTrail)) reply += Garbage(trail->arg);
  if (const Fault* delay = find(FaultKind::kDelay)) {
    out.delay = std::chrono::milliseconds(delay->arg);
  }
  // With no reply the bytes stay empty, but the delay is still returned and the counts below still
  // go down.
  if (!find(FaultKind::kNoReply)) out.bytes = std::move(reply);

  std::vector<Fault> kept;
  for (Fault fault : faults_) {
    // The loop works on copies, so the lowered count is what gets stored: 3 is kept as 2, 1
    // reaches 0 and is dropped, and an unlimited 0 is kept without being lowered.
    if (fault.times == 0 || --fault.times > 0) kept.push_back(fault);
  }
  faults_ = std::move(kept);
  return out;
}

}  // namespace invsim
