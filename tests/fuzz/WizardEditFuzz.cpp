// DLLEdDev with a scripted wizard: the wizard reads the document while it runs, then reports
// devices, parameters, options and settings, which the edit writes into the caller's block.
//
// Input: script lines (unknown lines are passed over; texts are UTF-8):
//   block sample|default       the caller's block (default: sample)
//   noobject                   GetWizard gives no wizard
//   confirm N                  what Execute answers (0 declines)
//   arg N                      DLLEdDev's first argument
//   device ENTRY TYPE|ADDRESS  a device the wizard reports
//   leave ENTRY TYPE|ADDRESS   the same, but GetDevice writes no entry number
//   devices N, params N        the counts the wizard reports (else the lines given)
//   param KEY|DESCRIPTION|VALUE
//   options A B C
//   settings N                 N units of settings text
//   init|exec METHOD INDEX [FIRST|SECOND]   a document call during Initialize or Execute
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "FuzzInput.h"
#include "FuzzSink.h"
#include "entry/ProcExport.h"
#include "model/Catalogue.h"
#include "model/ConstDef.h"
#include "support/BlockFixture.h"
#include "support/WizardStandin.h"
#include "wizard/ProtocolParams.h"

namespace kv::fuzz {
namespace {

using namespace kv::standin;

long Number(std::string_view text) {
  return std::strtol(std::string(text).c_str(), nullptr, 10);
}

// The pieces of `text` between '|'.
std::vector<std::string_view> Pieces(std::string_view text) {
  std::vector<std::string_view> parts;
  for (size_t bar = text.find('|');; bar = text.find('|')) {
    parts.push_back(text.substr(0, bar));
    if (bar == std::string_view::npos) return parts;
    text.remove_prefix(bar + 1);
  }
}

template <typename Text>
void SetUtf8(Text& text, std::string_view utf8) {
  test::SetText(text, WideFromUtf8(utf8));
}

struct Script {
  WizardScript& wizard;
  int32_t arg = 0;
  int32_t listedDevices = 0;
  int32_t listedParams = 0;
  bool devicesGiven = false;
  bool paramsGiven = false;
  std::unique_ptr<TPDB> block;
};

void AddCall(DocumentCall* calls, int32_t& count, std::string_view line) {
  if (count >= kMaxDocumentCalls) return;
  DocumentCall& call = calls[count++];
  call.method = static_cast<int32_t>(Number(FirstWord(line)));
  const std::string_view rest = AfterFirstWord(line);
  call.index = static_cast<int32_t>(Number(FirstWord(rest)));
  const auto texts = Pieces(AfterFirstWord(rest));
  SetUtf8(call.first, texts[0]);
  if (texts.size() > 1) SetUtf8(call.second, texts[1]);
}

void AddDevice(Script& script, std::string_view line, bool leave) {
  if (script.listedDevices >= kMaxDevices) return;
  ScriptDevice& device = script.wizard.devices[script.listedDevices++];
  device.entry = static_cast<int32_t>(Number(FirstWord(line)));
  device.leaveEntry = leave;
  const auto texts = Pieces(AfterFirstWord(line));
  SetUtf8(device.type, texts[0]);
  if (texts.size() > 1) SetUtf8(device.address, texts[1]);
}

void AddParam(Script& script, std::string_view line) {
  if (script.listedParams >= kMaxParams) return;
  ScriptParam& param = script.wizard.params[script.listedParams++];
  const auto texts = Pieces(line);
  SetUtf8(param.key, texts[0]);
  if (texts.size() > 1) SetUtf8(param.description, texts[1]);
  if (texts.size() > 2) SetUtf8(param.value, texts[2]);
}

// A wizard that reports more than it lists is the host's affair; the counts stay small so
// that a run stays short.
int32_t Count(std::string_view text) {
  return static_cast<int32_t>(std::clamp(Number(text), -5L, long{kMaxDevices} + 20));
}

void ReadScript(FuzzInput& input, Script& script) {
  WizardScript& wizard = script.wizard;
  wizard.confirm = -1;
  while (!input.Empty()) {
    const std::string_view line = input.Line();
    const std::string_view word = FirstWord(line);
    const std::string_view rest = AfterFirstWord(line);
    if (word == "block" && rest == "default") {
      FillDefaultBlock(*script.block);
    } else if (word == "noobject") {
      wizard.noObject = 1;
    } else if (word == "confirm") {
      wizard.confirm = static_cast<int16_t>(Number(rest));
    } else if (word == "arg") {
      script.arg = static_cast<int32_t>(Number(rest));
    } else if (word == "device" || word == "leave") {
      AddDevice(script, rest, word == "leave");
    } else if (word == "param") {
      AddParam(script, rest);
    } else if (word == "devices") {
      wizard.deviceCount = Count(rest);
      script.devicesGiven = true;
    } else if (word == "params") {
      wizard.paramCount = Count(rest);
      script.paramsGiven = true;
    } else if (word == "options") {
      std::string_view values = rest;
      for (int16_t& option : wizard.options) {
        option = static_cast<int16_t>(Number(FirstWord(values)));
        values = AfterFirstWord(values);
      }
    } else if (word == "settings") {
      wizard.commSettings.length =
          std::clamp<int32_t>(static_cast<int32_t>(Number(rest)), 0, kLongUnits);
      for (int32_t i = 0; i < wizard.commSettings.length; ++i)
        wizard.commSettings.units[i] = static_cast<uint16_t>(0xC100 + (i & 0xFF));
    } else if (word == "init") {
      AddCall(wizard.initializeCalls, wizard.initializeCallCount, rest);
    } else if (word == "exec") {
      AddCall(wizard.executeCalls, wizard.executeCallCount, rest);
    }
  }
  if (!script.devicesGiven) wizard.deviceCount = script.listedDevices;
  if (!script.paramsGiven) wizard.paramCount = script.listedParams;
}

// Entries the wizard reported: those it listed up to its count, with an entry number inside
// the list.
std::vector<bool> ReportedEntries(const WizardScript& wizard) {
  std::vector<bool> reported(kDeviceCount, false);
  for (int32_t i = 0; i < wizard.deviceCount && i < kMaxDevices; ++i) {
    const ScriptDevice& device = wizard.devices[i];
    if (!device.leaveEntry && device.entry >= 0 && device.entry < kDeviceCount)
      reported[device.entry] = true;
  }
  return reported;
}

// The extra parameter records the edit writes: those at indices 4 to 9 without a fixed key.
std::vector<bool> WrittenExtras(const WizardScript& wizard) {
  std::vector<bool> written(kExtraParamCount, false);
  for (int32_t d = kFirstExtraParam;
       d < wizard.paramCount && d < kMaxParams && d < kFirstExtraParam + kExtraParamCount; ++d)
    written[d - kFirstExtraParam] = FixedParamIndex(test::TextOf(wizard.params[d].key)) < 0;
  return written;
}

bool FixedKeyGiven(const WizardScript& wizard, int fixed) {
  for (int32_t d = 0; d < wizard.paramCount && d < kMaxParams; ++d)
    if (FixedParamIndex(test::TextOf(wizard.params[d].key)) == fixed) return true;
  return false;
}

bool AllZero(const void* data, size_t size) {
  const auto* bytes = static_cast<const uint8_t*>(data);
  return std::all_of(bytes, bytes + size, [](uint8_t b) { return b == 0; });
}

// Outside what the wizard reported, the edit leaves the block as it was.
void ExpectConfirmedBlock(const WizardScript& wizard, const TPDB& before, const TPDB& after) {
  KV_FUZZ_CHECK(std::memcmp(before.Reserved1005, after.Reserved1005, sizeof after.Reserved1005) ==
                0);
  KV_FUZZ_CHECK(before.Reserved1016 == after.Reserved1016 &&
                before.Reserved1017 == after.Reserved1017);
  const std::vector<bool> reported = ReportedEntries(wizard);
  for (int i = 0; i < kDeviceCount; ++i) {
    const TDeviceEntry& entry = after.Devices[i];
    if (!reported[static_cast<size_t>(i)]) {
      KV_FUZZ_CHECK(AllZero(&entry, sizeof entry));
      continue;
    }
    KV_FUZZ_CHECK(entry.TypeIndex == DeviceTypeIndex(ReadCounted(entry.TypeName)));
    KV_FUZZ_CHECK(entry.TypeName.Length <= 46 && entry.Address.Length <= 50);
    KV_FUZZ_CHECK(AllZero(&entry.AddressValue, sizeof entry.AddressValue));
    KV_FUZZ_CHECK(AllZero(&entry.Reserved103, sizeof entry - offsetof(TDeviceEntry, Reserved103)));
  }
  const std::vector<bool> written = WrittenExtras(wizard);
  for (int k = 0; k < kExtraParamCount; ++k) {
    const TParamEntry& param = after.ExtraParams[k];
    KV_FUZZ_CHECK(ReadCounted(param.Key) == ReadCounted(ExtraParamDefs[k].Key));
    KV_FUZZ_CHECK(ReadCounted(param.Description) == ReadCounted(ExtraParamDefs[k].Description));
    if (!written[static_cast<size_t>(k)])
      KV_FUZZ_CHECK(std::memcmp(&param.Value, &before.ExtraParams[k].Value, sizeof param.Value) ==
                    0);
  }
  const uint32_t fields[][2] = {{before.Timeout, after.Timeout},
                                {before.Interval, after.Interval},
                                {before.ReadRetry, after.ReadRetry},
                                {before.WriteRetry, after.WriteRetry}};
  for (int fixed = 0; fixed < kFixedParamCount; ++fixed)
    if (!FixedKeyGiven(wizard, fixed)) KV_FUZZ_CHECK(fields[fixed][0] == fields[fixed][1]);
  for (uint8_t option : {after.Option1, after.Option2, after.Option3}) KV_FUZZ_CHECK(option <= 1);
  KV_FUZZ_CHECK(after.CommHead == 0);
}

// The document answered into emptied cells, and the wizard got back every reference.
void ExpectWizardRecord(const WizardRecord& record) {
  KV_FUZZ_CHECK(record.references == 0);
  KV_FUZZ_CHECK(record.filledOutCells == 0);
  for (int32_t i = 0; i < record.answerCount && i < kMaxAnswers; ++i)
    for (const ShortText& text : record.answers[i].texts) KV_FUZZ_CHECK(text.length >= 0);
}

}  // namespace
}  // namespace kv::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kv;
  using namespace kv::fuzz;
  // Held for the whole run, so that the script outlives the edit's own loading of the library.
  static test::WizardStandin standin;
  WizardScript* wizard = standin.Script();
  KV_FUZZ_CHECK(wizard != nullptr);
  std::memset(wizard, 0, sizeof *wizard);
  Script script{*wizard};
  script.block = test::MarkedBlock();
  FuzzInput input(data, size);
  ReadScript(input, script);

  const auto before = std::make_unique<TPDB>(*script.block);
  const int32_t result = DLLEdDev(script.arg, script.block.get());
  KV_FUZZ_CHECK(result == 0 || result == 1 || result == 2);
  if (result == 1)
    ExpectConfirmedBlock(*wizard, *before, *script.block);
  else
    KV_FUZZ_CHECK(std::memcmp(before.get(), script.block.get(), sizeof(TPDB)) == 0);
  ExpectWizardRecord(wizard->record);
  return 0;
}
