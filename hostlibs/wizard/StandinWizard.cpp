// A stand-in for the host's wizard library: its wizard answers what the tests script and
// records what the driver asks and what the driver's document answers.
#include <cstring>

#include "DocumentCalls.h"
#include "StandinTexts.h"
#include "WizardScript.h"
#include "host/Wizard.h"

namespace kv::standin {
namespace {

// Answers the driver from one shared script and writes what the driver did into the record inside
// it. GetWizard hands out the single static wizard and counts a reference; Initialize keeps the
// document pointer that Execute uses again, and the Release that brings the count to zero drops
// it. Both Initialize and Execute play scripted calls on the document through RunDocumentCalls.
// StandinWizardScript returns the script itself, so a test fills it before the driver's calls and
// reads the record afterwards.
WizardScript script;

// Calls past kMaxWizardCalls are counted but not listed, so callCount may exceed the number of
// entries in calls.
void Note(WizardMethod method) {
  WizardRecord& record = script.record;
  if (record.callCount < kMaxWizardCalls) record.calls[record.callCount] = method;
  ++record.callCount;
}

// Out cells the driver hands over must be empty.
void CheckEmpty(const Bstr* cell) {
  // Has to run before Give overwrites the cell. A null cell is not counted.
  if (cell && *cell) ++script.record.filledOutCells;
}

// Takes over `text`: it goes to the caller's cell, or is freed when there is no cell to hold it.
void Give(Bstr* cell, Bstr text) {
  if (cell)
    *cell = text;
  else
    BstrFree(text);
}

class StandinWizard final : public IWizard {
 public:
  // Refuses whatever interface is asked for, and clears the caller's pointer first, as COM expects
  // of a failed query.
  HResult KV_CALL QueryInterface(const Guid&, void** object) override {
    Note(WizQueryInterface);
    if (object) *object = nullptr;
    return kNoInterface;
  }
  int32_t KV_CALL AddRef() override {
    Note(WizAddRef);
    return ++script.record.references;
  }
  int32_t KV_CALL Release() override {
    Note(WizRelease);
    // The wizard is static, so the last reference frees nothing; only the document pointer is
    // forgotten.
    if (--script.record.references == 0) document_ = nullptr;
    return script.record.references;
  }

  int32_t KV_CALL Initialize(int32_t arg, IDocument* document, Bstr library,
                             Bstr settings) override {
    Note(WizInitialize);
    script.record.initializeArg = arg;
    script.record.documentGiven = document != nullptr;
    // Both strings are copied, not taken over: they stay the driver's to free.
    FromBstr(library, script.record.library);
    FromBstr(settings, script.record.settings);
    // Kept without adding a reference, so the driver has to keep the document alive until Execute
    // is done with it.
    document_ = document;
    RunDocumentCalls(document, script.initializeCalls, script.initializeCallCount, PhaseInitialize,
                     script.record);
    return 0;
  }

  int32_t KV_CALL GetCommSettings(Bstr* settings) override {
    Note(WizGetCommSettings);
    CheckEmpty(settings);
    // Each call makes a new string that passes to the driver. A scripted text of length 0 is
    // handed over as a null pointer.
    Give(settings, ToBstr(script.commSettings));
    return 0;
  }

  Bool16 KV_CALL Execute() override {
    Note(WizExecute);
    RunDocumentCalls(document_, script.executeCalls, script.executeCallCount, PhaseExecute,
                     script.record);
    return script.confirm;
  }

  int32_t KV_CALL GetDeviceCount() override {
    Note(WizGetDeviceCount);
    // Returned as scripted, even above kMaxDevices; GetDevice checks the index for itself.
    return script.deviceCount;
  }

  int32_t KV_CALL GetDevice(int32_t index, int32_t* entry, Bstr* type, Bstr* address) override {
    Note(WizGetDevice);
    CheckEmpty(type);
    CheckEmpty(address);
    // The cells stay untouched and the result is 0, the same as for a valid index.
    if (index < 0 || index >= kMaxDevices) return 0;
    const ScriptDevice& device = script.devices[index];
    // With leaveEntry set the driver's own value stays in the cell.
    if (entry && !device.leaveEntry) *entry = device.entry;
    Give(type, ToBstr(device.type));
    Give(address, ToBstr(device.address));
    return 0;
  }

  int32_t KV_CALL GetParamCount() override {
    Note(WizGetParamCount);
    return script.paramCount;
  }

  int32_t KV_CALL GetParam(int32_t index, Bstr* key, Bstr* description, Bstr* value) override {
    Note(WizGetParam);
    CheckEmpty(key);
    CheckEmpty(description);
    CheckEmpty(value);
    if (index < 0 || index >= kMaxParams) return 0;
    const ScriptParam& param = script.params[index];
    Give(key, ToBstr(param.key));
    Give(description, ToBstr(param.description));
    Give(value, ToBstr(param.value));
    return 0;
  }

  int32_t KV_CALL GetOptions(Bool16* option1, Bool16* option2, Bool16* option3) override {
    Note(WizGetOptions);
    if (option1) *option1 = script.options[0];
    if (option2) *option2 = script.options[1];
    if (option3) *option3 = script.options[2];
    return 0;
  }

 private:
  IDocument* document_ = nullptr;
};

StandinWizard wizard;

}  // namespace
}  // namespace kv::standin

extern "C" {

KV_EXPORT void KV_REGISTER_CALL GetWizard(kv::IWizard** result) {
  using namespace kv::standin;
  // Noted before the early returns, so the request is on record even when no object is given.
  Note(WizGetWizard);
  if (!result) return;
  if (script.noObject) return;
  // Counted directly and not through AddRef, so the list of calls shows no AddRef the driver did
  // not make.
  ++script.record.references;
  *result = &wizard;
}

KV_EXPORT kv::standin::WizardScript* KV_CALL StandinWizardScript() {
  return &kv::standin::script;
}

}  // extern "C"
