// IDrEvent routing: each method calls one virtual operation; true answers 0, false 1, and no
// failure leaves the interface.
#include "base/Boundary.h"
#include "event/EventImp.h"
#include "platform/CodePage.h"
#include "platform/VariantOps.h"

namespace kv {
namespace {

// Stands between the kernel's calls and the sink's virtual operations. Where a method clears an
// output or replaces a null flag pointer, it does so before the sink runs, so the result is
// defined even when the sink refuses or throws. The sink's work then runs inside Route, which
// makes the integer answer; QueryInterface alone answers with an HResult and does without it.
constexpr int32_t kTrueResult = 0;
constexpr int32_t kFalseResult = 1;

// The fallback given to Guarded is the false answer, so to the kernel a body that throws looks the
// same as one that refuses.
template <typename Body>
int32_t Route(Body&& body) noexcept {
  return Guarded(kFalseResult, [&] { return body() ? kTrueResult : kFalseResult; });
}

}  // namespace

HResult KV_CALL TDrEventInterface::QueryInterface(const Guid& iid, void** object) {
  if (!object) return kNoInterface;
  // A typed pointer is filled first, so that what goes out as void* is the address of the IDrEvent
  // part. No reference is added, as the sink's owner alone frees it.
  IDrEvent* event = nullptr;
  const bool known = sink_.QueryEventInterface(iid, &event);
  *object = event;
  return known ? 0 : kNoInterface;
}

int32_t KV_CALL TDrEventInterface::SetupCommand(ITag* tag, ICommand* command, ICommandList* list,
                                                ITagMgr* manager) {
  return Route([&] {
    // The order matters: PrepareCommand runs just when the status command is refused with false. A
    // throw from the first ends the call with 1 and the second is not tried.
    return sink_.PrepareStatusCommand(tag, command, list, manager) ||
           sink_.PrepareCommand(tag, command, list, manager);
  });
}

int32_t KV_CALL TDrEventInterface::GetExtraObject(IUnknown** object) {
  // The default sink operation answers true without writing the pointer, so without this line the
  // caller would read whatever was there before.
  if (object) *object = nullptr;
  return Route([&] { return sink_.GetExtraObject(object); });
}

int32_t KV_CALL TDrEventInterface::SetComm(IComm* channel) {
  return Route([&] { return sink_.SetComm(channel); });
}

int32_t KV_CALL TDrEventInterface::SetLogFile(ILogFile* log) {
  return Route([&] { return sink_.SetLogFile(log); });
}

int32_t KV_CALL TDrEventInterface::CheckTag(ITag* tag, Bool16* valid) {
  // Lets the sink write its flag without a null test; the answer is dropped when the caller passed
  // no pointer.
  Bool16 scratch = kFalse16;
  Bool16* flag = valid ? valid : &scratch;
  return Route([&] { return sink_.CheckTag(tag, flag); });
}

int32_t KV_CALL TDrEventInterface::HostNotify(IUnknown* first, IUnknown* second, int32_t value) {
  return Route([&] { return sink_.HostNotify(first, second, value); });
}

int32_t KV_CALL TDrEventInterface::HostQueryText(IUnknown* first, IUnknown* second, Bstr* text,
                                                 int32_t value) {
  if (text) *text = nullptr;
  return Route([&] { return sink_.HostQueryText(first, second, text, value); });
}

int32_t KV_CALL TDrEventInterface::CheckReply(Bstr reply, ICommand* command, Bool16* accepted,
                                              Bool16* refused, void* unused) {
  Bool16 scratchAccepted = kFalse16;
  Bool16 scratchRefused = kFalse16;
  return Route([&] {
    return sink_.CheckReply(reply, command, accepted ? accepted : &scratchAccepted,
                            refused ? refused : &scratchRefused, unused);
  });
}

int32_t KV_CALL TDrEventInterface::DecodeReply(Bstr reply, ICommand* command) {
  return Route([&] { return sink_.DecodeReply(reply, command); });
}

int32_t KV_CALL TDrEventInterface::GetLogFileName(Bstr* name) {
  if (name) *name = nullptr;
  return Route([&] {
    std::string text;
    if (!sink_.GetLogFileName(text)) return false;
    // The string is made after the sink has agreed and still inside Route, so a failed conversion
    // also answers 1. With a null name the sink is asked all the same.
    if (name) *name = BstrFromWide(AnsiToWide(text));
    return true;
  });
}

int32_t KV_CALL TDrEventInterface::GetOptions(Bool16* option1, Bool16* option2, Bool16* option3) {
  return Route([&] { return sink_.GetOptions(option1, option2, option3); });
}

int32_t KV_CALL TDrEventInterface::GetInterval(int32_t* interval) {
  return Route([&] { return sink_.GetInterval(interval); });
}

// The pointer goes on as given, so an override has to allow for null itself, as the default does.
int32_t KV_CALL TDrEventInterface::GetIntegerOption(int32_t which, int32_t* value) {
  return Route([&] { return sink_.GetIntegerOption(which, value); });
}

int32_t KV_CALL TDrEventInterface::GetBooleanOption(Bool16* value) {
  return Route([&] { return sink_.GetBooleanOption(value); });
}

int32_t KV_CALL TDrEventInterface::AttachObject(IUnknown* object) {
  return Route([&] { return sink_.AttachObject(object); });
}

int32_t KV_CALL TDrEventInterface::BuildRequest(ICommand* command, ICommandList* list) {
  return Route([&] { return sink_.BuildRequest(command, list); });
}

int32_t KV_CALL TDrEventInterface::GetProperty(Bstr name, Variant* value) {
  if (!value) return kFalseResult;
  // Emptied first, so that the sink does not meet what the caller left in it.
  VariantInitialize(value);
  return Route([&] { return sink_.GetProperty(WideFromBstr(name), value); });
}

int32_t KV_CALL TDrEventInterface::SetProperty(Bstr name, Variant value) {
  // The sink gets a reference to this call's own parameter, so it must copy what it wants to keep.
  return Route([&] { return sink_.SetProperty(WideFromBstr(name), value); });
}

}  // namespace kv
