// A tag address the whole way to its value: the tag check, the command set-up with its request
// frame, the reply check and the decoding, each through the slot the kernel calls.
//
// Input lines: the address (code page 936); the write value, empty for a read (FuzzInput.h);
// then the reply bytes, all that is left.
#include <cmath>
#include <string>

#include "FuzzCheck.h"
#include "FuzzInput.h"
#include "FuzzSink.h"
#include "ReplyOracle.h"
#include "event/DeviceEntries.h"
#include "event/SumCheck.h"
#include "model/Catalogue.h"
#include "model/ExtDefine.h"
#include "platform/VariantOps.h"

namespace kv::fuzz {
namespace {

using test::FakeCommand;
using test::FakeCommandList;
using test::FakeTag;
using test::FakeTagMgr;

// A checked tag names a used entry, a station of its type and levels in the item's range.
void ExpectCheckedTag(TMyEvent& sink, FakeTag& tag) {
  if (tag.statusTag) return;
  KV_FUZZ_CHECK(IsItemNumber(tag.itemIndex));
  KV_FUZZ_CHECK(IsUsedEntry(sink.PDB(), tag.deviceIndex));
  const TDeviceEntry& entry = sink.PDB().Devices[tag.deviceIndex];
  KV_FUZZ_CHECK(tag.deviceType == entry.TypeIndex);
  const TRange* stations = StationRange(entry.TypeIndex);
  KV_FUZZ_CHECK(stations != nullptr);
  const int32_t station = tag.deviceAddresses[0];
  KV_FUZZ_CHECK(station >= stations->Min && station <= stations->Max);
  const TRange& level0 = SubAddressRange(entry.TypeIndex, tag.itemIndex, 0);
  KV_FUZZ_CHECK(tag.subAddress(0) >= level0.Min && tag.subAddress(0) <= level0.Max);
}

// ENQ, station, instruction, waiting time, data, sum check, CR; a write carries the value
// written, rounded to the nearest integer.
void ExpectRequest(const std::string& frame, FakeTag& tag, bool write) {
  const size_t data = write ? static_cast<size_t>(WriteDigits[tag.itemIndex]) : 0;
  KV_FUZZ_CHECK(frame.size() == 1 + 2 + 2 + 1 + data + 2 + 1);
  KV_FUZZ_CHECK(frame.front() == '\x05' && frame.back() == '\r');
  const std::string body = frame.substr(1, frame.size() - 4);
  KV_FUZZ_CHECK(frame.substr(frame.size() - 3, 2) == SumCheck(body));
  KV_FUZZ_CHECK(body.substr(0, 2) == ValueToHex(tag.deviceAddresses[0], 2));
  KV_FUZZ_CHECK(body.substr(2, 2) == (write ? WriteCodes : ReadCodes)[tag.itemIndex]);
  KV_FUZZ_CHECK(body[4] == '5');
  if (!write) return;
  const double wanted = VariantToDouble(tag.writeValue.Value());
  const double sent = std::stoul(body.substr(5), nullptr, 16);
  KV_FUZZ_CHECK(std::fabs(sent - wanted) <= 0.5);
}

void ExpectStatusRequest(FakeCommand& command, FakeTag& tag) {
  KV_FUZZ_CHECK(command.statusCommand == true);
  KV_FUZZ_CHECK(command.requestCount == 1);
  KV_FUZZ_CHECK(command.requests[0] == tag.itemNameText);
}

}  // namespace
}  // namespace kv::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kv;
  using namespace kv::fuzz;
  FuzzInput input(data, size);
  const std::string address(input.Line());
  const std::string_view writeLine = input.Line();
  const std::string_view reply = input.Rest();
  const bool write = !writeLine.empty();

  const auto sink = LineSink();
  IDrEvent* event = sink->EventInterface();
  FakeTag tag(address);
  if (write) SetVariantFromLine(tag.writeValue, writeLine);
  Bool16 valid = kFlagUnwritten;
  KV_FUZZ_CHECK(event->CheckTag(&tag, &valid) == 0 || !valid);
  KV_FUZZ_CHECK(valid == kTrue16 || valid == kFalse16);
  if (valid) ExpectCheckedTag(*sink, tag);

  // The kernel sets up commands for checked tags only; the others must merely be harmless.
  FakeCommand command(write);
  command.AddTag(&tag);
  FakeCommandList list;
  FakeTagMgr manager;
  const int32_t setUp = event->SetupCommand(&tag, &command, &list, &manager);
  KV_FUZZ_CHECK(setUp == 0 || setUp == 1);
  if (valid && setUp == 0 && tag.statusTag) ExpectStatusRequest(command, tag);
  if (valid && setUp == 0 && !tag.statusTag) {
    KV_FUZZ_CHECK(command.requestCount == 1 && command.valid == true);
    ExpectRequest(command.request(0), tag, write);
  }
  if (setUp != 0) KV_FUZZ_CHECK(command.requests.empty());

  const CheckAnswer answer = CheckReplyThrough(event, reply, command);
  if (valid && !tag.statusTag && setUp == 0) ExpectCheckAnswer(reply, command, answer);
  const auto before = ValuesBefore(command);
  const int32_t decoded = DecodeReplyThrough(event, reply, command);
  KV_FUZZ_CHECK(decoded == 0 || decoded == 1);
  if (valid && !tag.statusTag && setUp == 0 && answer.accepted == kTrue16 && decoded == 0)
    ExpectDecodedValues(reply, command, before);
  sink->ReleaseHostObjects();
  return 0;
}
