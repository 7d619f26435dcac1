// The default device search and the bytes of the block its answer was found in.
#include "event/DefaultDevice.h"

#include <cstring>
#include <string_view>

#include "base/CountedText.h"
#include "event/DeviceEntries.h"

namespace kv {
namespace {

// Stations at or above this are never the default device.
constexpr int32_t kNoStation = 65535;

// The head of the address field holds its length byte and the first characters.
constexpr size_t kHeadCharacters = 7;

// What the search reads of an entry: whether it is in use and, if so, its address field up to
// the length byte and the first seven characters. In 32-bit words, which the 32-bit build
// compares without spilling registers.
TDefaultDevice::EntryHead HeadOf(const TDeviceEntry& entry) {
  static_assert(sizeof entry.Address >= 2 * sizeof(uint32_t));
  TDefaultDevice::EntryHead head{IsInUse(entry) ? ~0U : 0U, 0, 0};
  const auto* field = reinterpret_cast<const unsigned char*>(&entry.Address);
  std::memcpy(&head.low, field, sizeof head.low);
  std::memcpy(&head.high, field + sizeof head.low, sizeof head.high);
  head.low &= head.used;
  head.high &= head.used;
  return head;
}

// The characters the search reads beyond the head; empty for an address within it.
std::string_view RestOf(const TDeviceEntry& entry) {
  const std::string_view text = CountedView(entry.Address);
  return text.size() > kHeadCharacters ? text.substr(kHeadCharacters) : std::string_view();
}

}  // namespace

int32_t TDefaultDevice::Find(const TPDB& block) {
  if (known_ && Unchanged(block)) return answer_;
  known_ = false;
  const int32_t answer = Search(block);
  Remember(block, answer);
  return answer;
}

int32_t TDefaultDevice::Search(const TPDB& block) {
  int32_t lowest = kNoStation;
  int32_t best = -1;
  for (int32_t index = 0; index < kDeviceCount; ++index) {
    const TDeviceEntry& entry = block.Devices[index];
    if (!IsInUse(entry)) continue;
    int32_t station = 0;
    if (!ReadStation(entry, station)) return -1;
    if (station < lowest) {
      lowest = station;
      best = index;
    }
  }
  return best;
}

// Every entry in use as it was, with the same head, and the same rest of every long address
// (whose length, in the head, is the same too).
bool TDefaultDevice::Unchanged(const TPDB& block) const {
  // Without a branch per entry: the differences are gathered and looked at once.
  uint32_t differences = 0;
  for (size_t index = 0; index < kDeviceCount; ++index) {
    const EntryHead now = HeadOf(block.Devices[index]);
    const EntryHead& then = heads_[index];
    differences |= (now.used ^ then.used) | (now.low ^ then.low) | (now.high ^ then.high);
  }
  if (differences != 0) return false;
  for (const LongAddress& address : long_)
    if (RestOf(block.Devices[address.index]) != address.rest) return false;
  return true;
}

void TDefaultDevice::Remember(const TPDB& block, int32_t answer) {
  long_.clear();
  for (int32_t index = 0; index < kDeviceCount; ++index) {
    const TDeviceEntry& entry = block.Devices[index];
    const auto at = static_cast<size_t>(index);
    heads_[at] = HeadOf(entry);
    const std::string_view rest = RestOf(entry);
    if (IsInUse(entry) && !rest.empty()) long_.push_back({index, std::string(rest)});
  }
  answer_ = answer;
  known_ = true;
}

}  // namespace kv
