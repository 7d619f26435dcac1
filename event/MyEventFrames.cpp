// Request frames: ENQ, station, instruction code, waiting time, data, sum check, CR.
#include <algorithm>
#include <array>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "base/Boundary.h"
#include "base/Error.h"
#include "event/HostCalls.h"
#include "event/LinkFrame.h"
#include "event/MyEvent.h"
#include "event/SumCheck.h"
#include "model/BaseFunc.h"
#include "model/VariantNumber.h"

namespace kv {
namespace {

void RequireObjects(ITag* tag, ICommand* command) {
  if (!tag || !command) throw Error("no tag or no command");
}

// The longest instruction code of the item tables.
constexpr size_t LongestCode() {
  size_t longest = 0;
  for (const std::string_view code : ReadCodes) longest = std::max(longest, code.size());
  for (const std::string_view code : WriteCodes) longest = std::max(longest, code.size());
  return longest;
}

// A request frame as it is built, in a buffer of its own: ENQ first, then the bytes added, then
// the sum check of those bytes and CR. The sum is kept as the bytes are added, so that it never
// reads back bytes just written one at a time (which costs a stall on every frame).
class FrameBuilder {
 public:
  // ENQ, station, code, waiting time, up to 8 data digits, sum check, CR.
  static constexpr size_t kCapacity = 1 + kStationDigits + LongestCode() + 1 + 8 + kSumDigits + 1;

  FrameBuilder() { bytes_[size_++] = kEnq; }

  void Add(std::string_view text) {
    for (const char c : text) Put(c);
  }
  // The low `digits` / 2 bytes of `value`, most significant first, as ValueToHex writes them.
  void AddHex(uint32_t value, int32_t digits) {
    for (int32_t k = std::clamp(digits / 2, 0, 4) - 1; k >= 0; --k) AddHexByte(value >> (8 * k));
  }
  // The frame, valid while the builder lives.
  std::string_view Close() {
    const uint32_t sum = sum_ & 0xFF;
    bytes_[size_++] = kHexDigits[sum >> 4];
    bytes_[size_++] = kHexDigits[sum & 0xF];
    bytes_[size_++] = kCr;
    return {bytes_.data(), size_};
  }

 private:
  void Put(char c) {
    // Room is left for the sum check and CR; the longest frame the tables make fits.
    if (size_ + kSumDigits + 1 >= kCapacity) throw Error("request frame too long");
    bytes_[size_++] = c;
    sum_ += static_cast<unsigned char>(c);
  }

  void AddHexByte(uint32_t byte) {
    Put(kHexDigits[(byte >> 4) & 0xF]);
    Put(kHexDigits[byte & 0xF]);
  }

  std::array<char, kCapacity> bytes_{};
  size_t size_ = 0;
  uint32_t sum_ = 0;
};

// The frames below refuse a tag they cannot carry with a false answer rather than a throw: a
// host asks for such commands often enough for a throw to cost.

// The station, the item's instruction code of `codes` and the waiting time; the item, or -1 for
// a tag without an item, with a station outside 0..255, or whose item has no code in `codes`.
int32_t StartFrame(ITag* tag, const std::array<std::string_view, kItemCount>& codes,
                   FrameBuilder& frame) {
  const int32_t item = tag->GetItemIndex();
  if (!IsItemNumber(item)) return -1;
  uint32_t station = 0;
  if (!StationNumberOf(tag, station) || codes[item].empty()) return -1;
  frame.AddHex(station, kStationDigits);
  frame.Add(codes[item]);
  frame.Add(std::string_view(&kWaitingTimeDigit, 1));
  return item;
}

bool ReadFrame(ITag* tag, FrameBuilder& builder) {
  return StartFrame(tag, ReadCodes, builder) >= 0;
}

// The rounded write value in the field of `digits` hexadecimal digits; a value the field cannot
// hold is refused rather than cut to its low bits, which would write another value.
std::optional<int32_t> WriteValueOf(ITag* tag, int32_t digits) {
  OwnedVariant written;
  tag->GetWriteValue(written.Out());
  const int32_t value = RoundedInt32Of(written.Value());
  const int64_t highest = (int64_t{1} << (4 * digits)) - 1;
  if (value < 0 || value > highest) return std::nullopt;
  return value;
}

bool WriteFrame(ITag* tag, FrameBuilder& builder) {
  const int32_t item = StartFrame(tag, WriteCodes, builder);
  if (item < 0) return false;
  const std::optional<int32_t> value = WriteValueOf(tag, WriteDigits[item]);
  if (!value) return false;
  builder.AddHex(static_cast<uint32_t>(*value), WriteDigits[item]);
  return true;
}

// Every listed command that sends the same request, in list order; a command is never compared
// with itself.
void ScanEqualReads(ICommand* command, ICommandList* list, std::vector<ComPtr<ICommand>>& equal) {
  equal.clear();
  const int32_t count = list->GetCommandCount();
  for (int32_t i = 0; i < count; ++i) {
    ComPtr<ICommand> listed;
    list->GetCommand(i, listed.Out());
    if (!listed || listed.Get() == command) continue;
    if (listed->SameRequest(command) != 0) equal.push_back(std::move(listed));
  }
}

}  // namespace

// The request count is set first, so that request 0 is also the command's last request.
void TMyEvent::SetOnlyRequest(ICommand* command, std::string_view frame) {
  command->SetRequestCount(1);
  command->SetRequest(0, KeptString(frame));
  command->SetValid(kTrue16);
}

bool TMyEvent::PrepareCommand(ITag* tag, ICommand* command, ICommandList* list, ITagMgr* manager) {
  TDrEvent::PrepareCommand(tag, command, list, manager);
  return Guarded(false, [&] {
    if (!tagManager_) tagManager_ = ComPtr<ITagMgr>::Retain(manager);
    RequireObjects(tag, command);
    FrameBuilder builder;
    if (IsTrue(command->IsWrite())) {
      if (!WriteFrame(tag, builder)) return false;
      SetOnlyRequest(command, builder.Close());
      // A write frame is never that of a read: the merge need not know it.
      reads_.Forget(command);
      return true;
    }
    if (!ReadFrame(tag, builder)) return false;
    const std::string_view frame = builder.Close();
    SetOnlyRequest(command, frame);
    reads_.Remember(command, frame);
    MergeEqualReads(tag, command, list);
    return true;
  });
}

// Builds the frame only; a new read is merged by PrepareCommand, a rebuilt one never is.
void TMyEvent::BuildReadRequest(ITag* tag, ICommand* command, ICommandList*) {
  RequireObjects(tag, command);
  FrameBuilder builder;
  if (!ReadFrame(tag, builder)) throw Error("no read request for this tag");
  const std::string_view frame = builder.Close();
  SetOnlyRequest(command, frame);
  reads_.Remember(command, frame);
}

void TMyEvent::BuildWriteRequest(ITag* tag, ICommand* command, ICommandList*) {
  RequireObjects(tag, command);
  FrameBuilder builder;
  if (!WriteFrame(tag, builder)) throw Error("no write request for this tag and value");
  SetOnlyRequest(command, builder.Close());
  reads_.Forget(command);
}

// Every listed command that sends the same request serves the tag as well; the new command is
// then not needed. The index answers which those are; where it cannot, the list is scanned.
void TMyEvent::MergeEqualReads(ITag* tag, ICommand* command, ICommandList* list) {
  if (!list) return;
  // The room of the last call is reused; the references go at the end of this one.
  std::vector<ComPtr<ICommand>> equal;
  equal.swap(equalReads_);
  if (!reads_.EqualReads(list, command, equal)) ScanEqualReads(command, list, equal);
  for (const ComPtr<ICommand>& listed : equal) {
    listed->AddTag(tag);
    command->SetValid(kFalse16);
  }
  if (equal.empty())
    reads_.ExpectListed(command);
  else
    reads_.Forget(command);
  equal.clear();
  equalReads_.swap(equal);
}

}  // namespace kv
