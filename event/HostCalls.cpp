// Calls on the host's objects that hand back texts, variants or tags, as C++ values.
#include "event/HostCalls.h"

#include "base/Error.h"
#include "platform/CodePage.h"

namespace kv {

std::string AddressOf(ITag* tag) {
  OwnedBstr address;
  tag->GetAddress(address.Out());
  return WideToAnsi(address.View());
}

std::string ItemNameOf(ITag* tag) {
  OwnedBstr name;
  tag->GetItemName(name.Out());
  return WideToAnsi(name.View());
}

ComPtr<ITag> FindTagOf(ICommand* command, int32_t index) {
  ComPtr<ITag> tag;
  command->GetTag(index, tag.Out());
  return tag;
}

ComPtr<ITag> TagOf(ICommand* command, int32_t index) {
  ComPtr<ITag> tag = FindTagOf(command, index);
  if (!tag) throw Error("command has no such tag");
  return tag;
}

}  // namespace kv
