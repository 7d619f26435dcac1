// A parameter block as the host may store it, taken through the check of stale device entries,
// the sink's properties and answers, and the configuration document's queries.
//
// Input: changes to the default block, each a 16-bit little-endian offset (taken modulo the
// block size), a length byte and that many bytes (cut at the block's end).
#include <cstring>
#include <memory>
#include <string>

#include "FuzzCheck.h"
#include "FuzzInput.h"
#include "FuzzSink.h"
#include "event/DeviceEntries.h"
#include "model/Catalogue.h"
#include "model/ConstDef.h"
#include "model/VariantNumber.h"
#include "platform/CodePage.h"
#include "support/HostDoubles.h"
#include "wizard/Document.h"
#include "wizard/ProtocolParams.h"

namespace kv::fuzz {
namespace {

using test::FakeTag;

// Each round reads at least one byte, so the loop ends. A change cut short by the end of the input
// reads its missing offset or length bytes as zero.
void ApplyChanges(FuzzInput& input, TPDB& block) {
  auto* bytes = reinterpret_cast<uint8_t*>(&block);
  while (!input.Empty()) {
    const size_t offset = input.Word() % sizeof block;
    const std::string_view change = input.Take(input.Byte());
    // The offset is below the block size, so at least one byte of room is left. Bytes beyond the
    // room are consumed but not written. The input 10 00 02 AA BB puts AA BB at offset 16.
    const size_t room = sizeof block - offset;
    std::memcpy(bytes + offset, change.data(), std::min(room, change.size()));
  }
}

// Only the type of a stale entry is cleared: its index and its name's length byte.
void ExpectCheckedEntries(const TPDB& before, const TPDB& after) {
  // Everything ahead of the device entries must be unchanged byte for byte, including what lies
  // behind the used length of a counted text.
  KV_FUZZ_CHECK(std::memcmp(&before, &after, offsetof(TPDB, Devices)) == 0);
  KV_FUZZ_CHECK(std::memcmp(&before.ExtraParams, &after.ExtraParams, sizeof after.ExtraParams) ==
                0);
  for (int i = 0; i < kDeviceCount; ++i) {
    // A copy, because it is turned into the expected result below and then compared whole.
    TDeviceEntry was = before.Devices[i];
    const TDeviceEntry& now = after.Devices[i];
    // An entry that keeps its type must have the matching type name, and the comparison below then
    // requires it to be untouched.
    if (now.TypeIndex != 0) {
      KV_FUZZ_CHECK(DeviceTypeName(now.TypeIndex) == ReadCounted(now.TypeName));
    } else if (was.TypeIndex != 0) {
      // For an entry that lost its type, just these two bytes may differ: the address and the old
      // letters of the name stay. An entry that was already unused is not adjusted, so even its
      // name length must stay.
      was.TypeIndex = 0;
      was.TypeName.Length = 0;
    }
    KV_FUZZ_CHECK(std::memcmp(&was, &now, sizeof now) == 0);
  }
}

// The list ends with a name made up for the test and the empty name: for these too GetProperty
// must return 0 and give one of the three accepted types.
const char* const kPropertyNames[] = {
    "WriteQueueOverrite", "WriteQueueOverflow", "NewDllFilename", "DeviceName",
    "moduleinfo",         "MinScanTime",        "unknown",        ""};

void AskTheSink(TMyEvent& sink) {
  IDrEvent* event = sink.EventInterface();
  for (const char* name : kPropertyNames) {
    OwnedBstr key(WideAscii(name));
    OwnedVariant value;
    KV_FUZZ_CHECK(event->GetProperty(key.Get(), value.Out()) == 0);
    const uint16_t vt = value.Value().vt;
    KV_FUZZ_CHECK(vt == VT_EMPTY || vt == VT_BOOL || vt == VT_BSTR);
  }
  // A port name becomes part of a file name: nothing in it may leave the file's folder.
  std::string logName;
  KV_FUZZ_CHECK(sink.GetLogFileName(logName));
  for (char c : logName) {
    const auto byte = static_cast<unsigned char>(c);
    KV_FUZZ_CHECK(byte >= 0x20 && byte != 0x7F &&
                  std::string_view("\\/:*?\"<>|").find(c) == std::string_view::npos);
  }
  OwnedBstr name;
  KV_FUZZ_CHECK(event->GetLogFileName(name.Out()) == 0);
  Bool16 options[3] = {7, 7, 7};
  KV_FUZZ_CHECK(event->GetOptions(&options[0], &options[1], &options[2]) == 0);
  int32_t interval = -1;
  KV_FUZZ_CHECK(event->GetInterval(&interval) == 0 && interval == sink.PDB().Interval);

  const int32_t device = sink.FindDefaultDevice();
  // The changes may leave no entry in use, so -1 is a valid answer. Any other index must point to
  // a used entry.
  KV_FUZZ_CHECK(device == -1 || IsUsedEntry(sink.PDB(), device));
  for (const char* address : {"FRE_OUTPUT0", "STS1:3", "MODE255:0", "DEVICELINK1:", "COMMLINK"}) {
    FakeTag tag(address);
    // The start value 7 is neither truth value, so a CheckTag that leaves the result unwritten
    // fails the check below.
    Bool16 valid = 7;
    event->CheckTag(&tag, &valid);
    KV_FUZZ_CHECK(valid == kTrue16 || valid == kFalse16);
    // A status tag is exempt from the device checks. Any other accepted tag must be tied to a used
    // entry and a station from 0 to 255.
    if (valid && !tag.statusTag) {
      KV_FUZZ_CHECK(IsUsedEntry(sink.PDB(), tag.deviceIndex));
      KV_FUZZ_CHECK(tag.deviceAddresses[0] >= 0 && tag.deviceAddresses[0] <= 255);
    }
  }
}

// Counts straight from the block, as a reference independent of the document's own count.
int32_t UsedEntries(const TPDB& block) {
  int32_t used = 0;
  for (const TDeviceEntry& entry : block.Devices) used += entry.TypeIndex != 0;
  return used;
}

void AskTheDocument(TDocument& document, const TPDB& block) {
  // The document is shared by all inputs of a run, so the block has to be loaded before any
  // question is asked.
  document.LoadBlock(block);
  const int32_t count = document.GetDeviceCount();
  KV_FUZZ_CHECK(count == UsedEntries(block));
  int32_t lastEntry = -1;
  // Runs one step past both ends, so that the indexes -1 and `count` are seen to be refused.
  for (int32_t i = -1; i <= count; ++i) {
    int32_t entry = -2;
    OwnedBstr type, address;
    const int32_t found = document.GetDevice(i, &entry, type.Out(), address.Out());
    // These calls answer -1 for found and 0 for not found, the reverse of what a
    // zero-means-success reading would suggest.
    KV_FUZZ_CHECK(found == (i >= 0 && i < count ? -1 : 0));
    if (found == 0) continue;
    // Strictly rising used entries, together with the matching count, prove that each used entry
    // is listed exactly once. Used entries 0, 3 and 5 must come back in that order.
    KV_FUZZ_CHECK(entry > lastEntry && entry < kDeviceCount && block.Devices[entry].TypeIndex != 0);
    lastEntry = entry;
    Bool16 ok = 7;
    OwnedBstr message;
    const int32_t checked = document.CheckAddress(type.Get(), address.Get(), &ok, message.Out());
    // Type and address may hold any bytes, so either verdict is allowed, but `ok` must have been
    // set to a proper truth value.
    KV_FUZZ_CHECK((checked == 0 || checked == 1) && (ok == kTrue16 || ok == kFalse16));
  }
  for (int32_t i = -1; i <= kDeviceTypeCount; ++i) {
    OwnedBstr name;
    KV_FUZZ_CHECK(document.GetTypeName(i, name.Out()) == (i >= 0 && i < kDeviceTypeCount ? -1 : 0));
  }
  const int32_t params = document.GetParamCount();
  // The number of extra parameters may vary with the block, so the count is held to a range.
  KV_FUZZ_CHECK(params >= kFixedParamCount && params <= kFixedParamCount + kExtraParamCount);
  for (int32_t i = -1; i <= kFirstExtraParam + kExtraParamCount; ++i) {
    OwnedBstr key, description, value;
    // The valid indexes follow from the constants and not from `params`, so GetParam must answer
    // over the full range even when the count is smaller.
    const bool inside = i >= 0 && i < kFirstExtraParam + kExtraParamCount;
    KV_FUZZ_CHECK(document.GetParam(i, key.Out(), description.Out(), value.Out()) ==
                  (inside ? -1 : 0));
  }
  Bool16 options[3] = {7, 7, 7};
  document.GetOptions(&options[0], &options[1], &options[2]);
  // An option left at its start value 7 fails here, whatever bytes the block holds.
  for (Bool16 option : options) KV_FUZZ_CHECK(option == kTrue16 || option == kFalse16);
}

}  // namespace
}  // namespace kv::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kv;
  using namespace kv::fuzz;
  FuzzInput input(data, size);
  const auto block = std::make_unique<TPDB>();
  FillDefaultBlock(*block);
  ApplyChanges(input, *block);

  // Loaded once: the document loads the wizard library when it is made.
  static TDocument document;
  // The document gets the block as changed, stale entries included, while the sink below gets the
  // checked copy.
  AskTheDocument(document, *block);

  // The check works in place, so it runs on a copy and the original remains for the comparison.
  const auto checked = std::make_unique<TPDB>(*block);
  CheckDeviceEntries(*checked);
  ExpectCheckedEntries(*block, *checked);
  auto sink = std::make_unique<TMyEvent>(StandInOwner());
  // Replaces the sink's whole block, so its answers depend on this input alone.
  sink->PDB() = *checked;
  AskTheSink(*sink);
  return 0;
}
