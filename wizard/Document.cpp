// The configuration document: its interface answers over a copy of the caller's block.
#include "wizard/Document.h"

#include "base/Boundary.h"
#include "model/oemDefin.h"
#include "platform/Library.h"
#include "wizard/DocumentTexts.h"
#include "wizard/OutText.h"

namespace kv {
namespace {

// Answers the wizard's calls on the document by running each method body inside Guarded, with a
// value of the method's own result type passed beside it. Short answers are given here; those that
// need the copied block, the constant tables or the driver's file go on to the Do... methods. The
// constructor loads the wizard library and looks up its entry, which Edit needs to start a wizard.
// The destructor unloads that library, so no wizard object may outlive the document.
constexpr const char* kGetWizardEntry = "GetWizard";
constexpr HResult kOk = 0;
constexpr HResult kBadPointer = static_cast<HResult>(0x80004003u);
constexpr int32_t kNoCounting = -1;

}  // namespace

// The empty braces value-initialise the copy, so a query made before LoadBlock reads no
// indeterminate fields.
TDocument::TDocument() : pdb_{} {
  wizardLib_ = LoadLibraryByName(kWizardLibrary);
  // Without a library the entry stays null too, and Edit then answers kEditDeclined.
  if (wizardLib_)
    getWizardProc_ = reinterpret_cast<GetWizardFunc>(LibraryEntry(wizardLib_, kGetWizardEntry));
}

TDocument::~TDocument() {
  UnloadLibrary(wizardLib_);
}

HResult KV_CALL TDocument::QueryInterface(const Guid& iid, void** object) {
  return Guarded(kNoInterface, [&] {
    if (!object) return kBadPointer;
    // The cast comes before the conversion to void*, so the cell holds the address of the
    // IDocument part. No count is raised, as AddRef keeps none.
    if (iid == kIDocumentId || iid == kIUnknownId) {
      *object = static_cast<IDocument*>(this);
      return kOk;
    }
    *object = nullptr;
    return kNoInterface;
  });
}

int32_t KV_CALL TDocument::AddRef() {
  return Guarded(kNoCounting, [] { return kNoCounting; });
}

int32_t KV_CALL TDocument::Release() {
  return Guarded(kNoCounting, [] { return kNoCounting; });
}

int32_t KV_CALL TDocument::CheckAddress(Bstr type, Bstr address, Bool16* ok, Bstr* message) {
  // DoCheckAddress also answers 1, for a level that is no number; with 0 the verdict is in *ok.
  return Guarded(int32_t{1}, [&] { return DoCheckAddress(type, address, ok, message); });
}

int32_t KV_CALL TDocument::GetDeviceCount() {
  return Guarded(int32_t{0}, [&] { return DoGetDeviceCount(); });
}

int32_t KV_CALL TDocument::GetDevice(int32_t index, int32_t* entry, Bstr* type, Bstr* address) {
  return Guarded(int32_t{0}, [&] { return DoGetDevice(index, entry, type, address); });
}

int32_t KV_CALL TDocument::GetTypeCount() {
  return Guarded(int32_t{0}, [] { return int32_t{kDeviceTypeCount}; });
}

int32_t KV_CALL TDocument::GetTypeName(int32_t index, Bstr* name) {
  return Guarded(int32_t{0}, [&] { return DoGetTypeName(index, name); });
}

int32_t KV_CALL TDocument::GetOptions(Bool16* option1, Bool16* option2, Bool16* option3) {
  return Guarded(int32_t{0}, [&] { return DoGetOptions(option1, option2, option3); });
}

int32_t KV_CALL TDocument::GetWelcomeText(Bstr* text) {
  return Guarded(int32_t{0}, [&] {
    // Emptied first, so the cell is already null should building the text fail.
    ClearOut(text);
    StoreOutAnsi(text, std::string(kWelcomeText));
    return int32_t{0};
  });
}

int32_t KV_CALL TDocument::GetExtraTexts(Bstr* first, void** second, Bstr* third) {
  return Guarded(int32_t{0}, [&] {
    ClearOut(first);
    if (second) *second = nullptr;
    ClearOut(third);
    return int32_t{0};
  });
}

int32_t KV_CALL TDocument::GetDescription(Bstr* text) {
  return Guarded(int32_t{1}, [&] { return DoGetDescription(text); });
}

int32_t KV_CALL TDocument::GetParamCount() {
  return Guarded(int32_t{0}, [&] { return DoGetParamCount(); });
}

int32_t KV_CALL TDocument::GetParam(int32_t index, Bstr* key, Bstr* description, Bstr* value) {
  return Guarded(int32_t{0}, [&] { return DoGetParam(index, key, description, value); });
}

}  // namespace kv
