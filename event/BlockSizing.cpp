// The block of addresses a command covers: its explicit range, or the item's block size.
#include <cstdint>
#include <limits>

#include "event/EventImp.h"
#include "event/HostCalls.h"
#include "model/ExtDefine.h"

namespace kv {
namespace {

int32_t Narrow(int64_t value) {
  if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max())
    throw Error("block address out of range");
  return static_cast<int32_t>(value);
}

}  // namespace

int32_t TDrEvent::GetBlockSize(ITag* tag, ICommand* command, ICommandList*) {
  // Both ends count, so 10 to 19 gives 10. The sum is done in 64 bits because a range from 0 to
  // the largest int32_t has one address too many for the result, and Narrow then throws instead of
  // wrapping.
  if (IsTrue(Required(command)->HasRange()))
    return Narrow(int64_t{command->GetRangeEnd()} - command->GetRangeStart() + 1);
  const int32_t item = Required(tag)->GetItemIndex();
  // Keeps the item number a valid index into BlockSizes.
  if (!IsItemNumber(item)) throw Error("tag has no item");
  return BlockSizes[item];
}

int32_t TDrEvent::GetBlockStart(ITag* tag, ICommand* command, ICommandList* list) {
  if (IsTrue(Required(command)->HasRange())) return command->GetRangeStart();
  const int32_t size = GetBlockSize(tag, command, list);
  // Protects the division below from a zero size.
  if (size <= 0) throw Error("empty block");
  // Integer division drops the remainder, so blocks start at multiples of their size: address 37
  // with size 10 starts at 30, and GetBlockEnd answers 39.
  return Required(tag)->GetSubAddress(0) / size * size;
}

int32_t TDrEvent::GetBlockEnd(ITag* tag, ICommand* command, ICommandList* list) {
  if (IsTrue(Required(command)->HasRange())) return command->GetRangeEnd();
  const int32_t start = GetBlockStart(tag, command, list);
  return Narrow(int64_t{start} + GetBlockSize(tag, command, list) - 1);
}

}  // namespace kv
