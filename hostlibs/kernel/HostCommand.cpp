// The command object the driver sets up, and the list of read commands.
#include "hostlibs/kernel/HostCommand.h"

#include <algorithm>

#include "base/Boundary.h"

namespace kv::kernel {
namespace {

// The kernel's own object behind an interface it handed out; null for any other object.
template <typename Own, typename Interface>
Own* OwnObject(Interface* object, const Guid& id) {
  void* own = nullptr;
  if (!object || object->QueryInterface(id, &own) != 0 || !own) return nullptr;
  auto* found = static_cast<Own*>(own);
  // Gives back the reference that QueryInterface added, so the result is borrowed and lasts only
  // as long as the caller's object; AddTag retains it to keep it.
  found->Release();
  return found;
}

}  // namespace

// The list starts with one tag and no method removes any, which is what lets FirstTag use front()
// unchecked.
HostCommand::HostCommand(HostTag* tag, bool write) : write_(write) {
  tags_.push_back(ComPtr<HostTag>::Retain(tag));
}

HResult KV_CALL HostCommand::QueryInterface(const Guid& iid, void** object) {
  // Stores a HostCommand pointer, not an interface pointer, because OwnObject casts the void
  // pointer straight back to that type.
  if (object && iid == kHostCommandId) {
    AddRef();
    *object = this;
    return 0;
  }
  return RefCounted::QueryInterface(iid, object);
}

int32_t KV_CALL HostCommand::GetTagCount() {
  return static_cast<int32_t>(tags_.size());
}

void KV_CALL HostCommand::AddTag(ITag* tag) {
  HostTag* own = OwnObject<HostTag>(tag, kHostTagId);
  // A tag that is not a HostTag is ignored, and the count stays as it was.
  if (!own) return;
  Guarded([&] { tags_.push_back(ComPtr<HostTag>::Retain(own)); });
}

void KV_CALL HostCommand::GetTag(int32_t index, ITag** tag) {
  if (!tag) return;
  *tag = nullptr;
  // The result is already null here, so a bad index yields null; a good one yields a tag with a
  // reference added for the caller.
  if (index < 0 || index >= GetTagCount()) return;
  *tag = tags_[static_cast<size_t>(index)].Get();
  (*tag)->AddRef();
}

void KV_CALL HostCommand::SetRequestCount(int32_t count) {
  requestCount_ = std::max(count, 0);
}

// A request set without its count being given still counts.
int32_t KV_CALL HostCommand::GetRequestCount() {
  return std::max(requestCount_, static_cast<int32_t>(requests_.size()));
}

void KV_CALL HostCommand::SetRequest(int32_t index, Bstr frame) {
  if (index < 0 || index > 255) return;
  Guarded([&] {
    // Requests may arrive in any order: setting index 2 first makes three entries, with 0 and 1
    // empty until they are set.
    if (requests_.size() <= static_cast<size_t>(index)) requests_.resize(index + 1);
    requests_[static_cast<size_t>(index)] = WideFromBstr(frame);
  });
}

Bool8 KV_CALL HostCommand::SameRequest(ICommand* other) {
  const HostCommand* peer = OwnObject<HostCommand>(other, kHostCommandId);
  // Commands without requests never match, so two that are still empty are not taken for the same.
  if (!peer || requests_.empty()) return 0;
  // Tags, timeout and retries play no part in the comparison.
  return peer->write_ == write_ && peer->status_ == status_ && peer->Frames() == Frames() ? 1 : 0;
}

std::vector<std::string> HostCommand::Frames() const {
  // Sized by the larger of the announced count and the requests set: a count of 3 with only
  // request 0 set gives three frames, two of them empty.
  std::vector<std::string> frames(static_cast<size_t>(
      std::max<int32_t>(requestCount_, static_cast<int32_t>(requests_.size()))));
  // Each character carries one byte in its low eight bits; a unit of 0x0141 becomes 0x41.
  for (size_t i = 0; i < requests_.size(); ++i)
    for (const OleChar unit : requests_[i]) frames[i] += static_cast<char>(unit & 0xFF);
  return frames;
}

void KV_CALL CommandList::GetCommand(int32_t index, ICommand** command) {
  if (!command) return;
  *command = nullptr;
  if (index < 0 || index >= GetCommandCount()) return;
  *command = commands_[static_cast<size_t>(index)].Get();
  (*command)->AddRef();
}

int32_t KV_CALL CommandList::GetCommandCount() {
  return static_cast<int32_t>(commands_.size());
}

}  // namespace kv::kernel
