// The stand-in wizard's scripted calls on the driver's document and the answers it records.
#include "DocumentCalls.h"

#include "StandinTexts.h"

namespace kv::standin {
namespace {

// Plays a script of calls against an `IDocument` and writes each result into the next free answer
// of a shared record. `RunDocumentCalls` picks the answer and stamps it with method and phase,
// then `Run` makes the call. Output arguments start with marker values, so an output the document
// never wrote can be told from one it did. Strings pass through `OutCell`, which keeps the
// wizard's own string apart from the document's.
constexpr Guid kOtherId = {0x12345678, 0x1234, 0x5678, {1, 2, 3, 4, 5, 6, 7, 8}};

// Out cells hold a string of the wizard's own when handed over: the document must empty the
// cell without freeing it, and the wizard frees its own string afterwards.
class OutCell {
 public:
  OutCell() : own_(BstrAlloc(nullptr, 1)), cell_(own_) {}
  ~OutCell() { BstrFree(own_); }
  OutCell(const OutCell&) = delete;
  OutCell& operator=(const OutCell&) = delete;
  Bstr* Get() {
    passed_ = true;
    return &cell_;
  }
  // Records what the document stored and frees it.
  void Take(ShortText& text) {
    // A cell that was never handed over leaves its text in the answer untouched.
    if (!passed_) return;
    // The cell still holds the wizard's own string, which the destructor frees; passing it to
    // `TakeBstr` as well would free it twice.
    if (cell_ == own_) {
      text.length = -1;  // the cell was not emptied
      return;
    }
    TakeBstr(cell_, text);
  }

 private:
  Bstr own_;
  Bstr cell_;
  bool passed_ = false;
};

// Reduces a pointer to what a record can keep: 0 for null, 1 for the document itself, 2 for
// anything else.
int32_t PointerKind(const void* pointer, const void* document) {
  if (!pointer) return 0;
  return pointer == document ? 1 : 2;
}

const Guid& QueryId(int32_t target) {
  if (target == QueryUnknown) return kIUnknownId;
  if (target == QueryDocument) return kIDocumentId;
  return kOtherId;
}

void Run(IDocument* document, const DocumentCall& call, DocumentAnswer& answer) {
  OutCell out[3];
  answer.entry = -2;
  switch (call.method) {
    case DocQueryInterface: {
      // Starts as a pointer that is neither null nor the document, so an untouched output is
      // recorded as 2.
      void* object = &answer;
      answer.result = document->QueryInterface(QueryId(call.index), &object);
      answer.pointer = PointerKind(object, document);
      break;
    }
    case DocAddRef:
      answer.result = document->AddRef();
      break;
    case DocRelease:
      answer.result = document->Release();
      break;
    case DocCheckAddress: {
      Bstr type = ToBstr(call.first);
      Bstr address = ToBstr(call.second);
      // A marker: 7 stays in the answer when the document does not set the flag.
      answer.flags[0] = 7;
      answer.result = document->CheckAddress(type, address, &answer.flags[0], out[0].Get());
      // Input strings remain the caller's, so both are freed here whatever the result.
      BstrFree(type);
      BstrFree(address);
      break;
    }
    case DocGetDeviceCount:
      answer.result = document->GetDeviceCount();
      break;
    case DocGetDevice:
      answer.result = document->GetDevice(call.index, &answer.entry, out[0].Get(), out[1].Get());
      break;
    case DocGetTypeCount:
      answer.result = document->GetTypeCount();
      break;
    case DocGetTypeName:
      answer.result = document->GetTypeName(call.index, out[0].Get());
      break;
    case DocGetOptions:
      answer.result = document->GetOptions(&answer.flags[0], &answer.flags[1], &answer.flags[2]);
      break;
    case DocGetWelcomeText:
      answer.result = document->GetWelcomeText(out[0].Get());
      break;
    case DocGetExtraTexts: {
      void* second = &answer;
      answer.result = document->GetExtraTexts(out[0].Get(), &second, out[2].Get());
      answer.pointer = PointerKind(second, document);
      break;
    }
    case DocGetDescription:
      answer.result = document->GetDescription(out[0].Get());
      break;
    case DocGetParamCount:
      answer.result = document->GetParamCount();
      break;
    case DocGetParam:
      answer.result = document->GetParam(call.index, out[0].Get(), out[1].Get(), out[2].Get());
      break;
    default:
      // An unknown method leaves its answer with the method, the phase and the entry marker -2.
      return;
  }
  // Runs after the call for every method; `GetExtraTexts`, for one, fills texts 0 and 2 and leaves
  // 1, since its second output is a pointer.
  for (int i = 0; i < 3; ++i) out[i].Take(answer.texts[i]);
}

}  // namespace

void RunDocumentCalls(IDocument* document, const DocumentCall* calls, int32_t count, int32_t phase,
                      WizardRecord& record) {
  if (!document) return;
  for (int32_t i = 0; i < count && i < kMaxDocumentCalls; ++i) {
    // `answerCount` carries over between runs on the same record, so later phases append until the
    // record is full and further calls are not made.
    if (record.answerCount >= kMaxAnswers) return;
    DocumentAnswer& answer = record.answers[record.answerCount++];
    answer.method = calls[i].method;
    answer.phase = phase;
    Run(document, calls[i], answer);
  }
}

}  // namespace kv::standin
