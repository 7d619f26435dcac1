// The terminal wizard's interface methods: initialization, the run and the results handed back.
#include "TerminalWizard.h"

#include <algorithm>
#include <cstdio>
#include <exception>

#include "PlanApply.h"
#include "Prompter.h"
#include "SerialBytes.h"
#include "TagsPage.h"
#include "TerminalDialog.h"

namespace kv::wizard {
namespace {

// The settings text carries the bytes with one spare at the end.
constexpr uint32_t kSettingsTextBytes = kSettingsBytes + 1;

// The cell is overwritten without freeing what it held, so a string already in it must be owned
// elsewhere. A null cell means the caller does not want this text, and no string is allocated for
// it.
void Give(Bstr* cell, const WideText& text) {
  if (cell) *cell = BstrFromWide(text);
}

}  // namespace

HResult KV_CALL TerminalWizard::QueryInterface(const Guid& iid, void** object) {
  // The out cell is nulled before the identifier is compared, so a refused query leaves null there
  // and not an old pointer.
  if (!object) return kNoInterface;
  *object = nullptr;
  if (!(iid == kIUnknownId)) return kNoInterface;
  *object = static_cast<IUnknown*>(this);
  // The pointer handed out carries its own reference, which the receiver gives back through
  // Release.
  AddRef();
  return 0;
}

int32_t KV_CALL TerminalWizard::AddRef() {
  return ++refs_;
}

int32_t KV_CALL TerminalWizard::Release() {
  // The count is copied to a local because refs_ no longer exists once delete has run. An object
  // starts with one reference, so AddRef then two Releases return 2, 1 and 0, and the last one
  // frees it.
  const int32_t left = --refs_;
  if (left == 0) delete this;
  return left;
}

int32_t KV_CALL TerminalWizard::Initialize(int32_t, IDocument* document, Bstr, Bstr settings) {
  // Only the pointer is kept and no reference is added, so the document has to stay alive through
  // Execute.
  state_.document = document;
  state_.settings.assign(kSettingsTextBytes, 0);
  if (settings) {
    // The length is capped at the buffer size: a longer text is cut, and a shorter one leaves the
    // zeros from the assign above behind it.
    const uint32_t bytes = std::min(BstrByteLength(settings), kSettingsTextBytes);
    std::copy_n(reinterpret_cast<const uint8_t*>(settings), bytes, state_.settings.begin());
  }
  if (!document) return 1;
  try {
    ReadDocument(state_);
    return 0;
  } catch (const std::exception&) {
    return 1;
  }
}

bool TerminalWizard::Run() {
  // Plan mode asks nothing and returns before a Prompter is made; a missing plan counts as a
  // refusal.
  if (session_.mode == kPlan) return session_.plan && ApplyPlan(state_, *session_.plan, session_);
  Prompter prompter(session_.answersPath);
  LoadTags(session_, state_);
  const DialogEnd end = RunDialog(state_, prompter, session_);
  // Tags are written only after a confirmed save, so quitting or running out of answers leaves the
  // stored ones alone.
  if (end == DialogSave) SaveTags(state_, session_);
  const char* why = end == DialogQuit        ? "you quit the wizard"
                    : end == DialogDecline   ? "you answered no to saving"
                    : end == DialogNoAnswers ? "the answers ended before the wizard did"
                                             : "";
  // A save stores the empty text, which also clears the reason left by an earlier run.
  std::snprintf(session_.refusal, sizeof session_.refusal, "%s", why);
  return end == DialogSave;
}

Bool16 KV_CALL TerminalWizard::Execute() {
  if (!state_.document) return kFalse16;
  // An exception must not cross into the host, so it becomes a refusal with its message as the
  // reason. The "%s" format keeps percent signs in that message literal.
  try {
    return Run() ? kTrue16 : kFalse16;
  } catch (const std::exception& e) {
    std::snprintf(session_.refusal, sizeof session_.refusal, "%s", e.what());
    return kFalse16;
  }
}

int32_t KV_CALL TerminalWizard::GetCommSettings(Bstr* settings) {
  if (settings) *settings = BstrAllocBytes(state_.settings.data(), kSettingsTextBytes);
  return 0;
}

int32_t KV_CALL TerminalWizard::GetDeviceCount() {
  return static_cast<int32_t>(state_.devices.size());
}

int32_t KV_CALL TerminalWizard::GetDevice(int32_t index, int32_t* entry, Bstr* type,
                                          Bstr* address) {
  // With three devices, index 3 returns 1 and leaves the cells untouched.
  if (index < 0 || index >= GetDeviceCount()) return 1;
  const Device& device = state_.devices[static_cast<size_t>(index)];
  if (entry) *entry = device.entry;
  Give(type, device.type);
  Give(address, device.address);
  return 0;
}

int32_t KV_CALL TerminalWizard::GetParamCount() {
  return static_cast<int32_t>(state_.params.size());
}

int32_t KV_CALL TerminalWizard::GetParam(int32_t index, Bstr* key, Bstr* description, Bstr* value) {
  if (index < 0 || index >= GetParamCount()) return 1;
  const Param& param = state_.params[static_cast<size_t>(index)];
  Give(key, param.key);
  Give(description, param.description);
  Give(value, param.value);
  return 0;
}

int32_t KV_CALL TerminalWizard::GetOptions(Bool16* option1, Bool16* option2, Bool16* option3) {
  if (option1) *option1 = state_.options[0];
  if (option2) *option2 = state_.options[1];
  if (option3) *option3 = state_.options[2];
  return 0;
}

}  // namespace kv::wizard
