// Reply decoding: each tag of a read takes its field of the reply; the last reply to a write
// confirms the written value.
#include "base/Boundary.h"
#include "base/Error.h"
#include "event/HostCalls.h"
#include "event/LinkFrame.h"
#include "event/MyEvent.h"
#include "model/BaseFunc.h"
#include "model/VariantNumber.h"

namespace kv {
namespace {

// The last reply to a write makes the written value current; other replies go tag by tag through
// DecodeTag, which finds the field in kItemReplies. Digits are taken by position alone, without a
// look at station or sum check. A throw makes the whole decode answer false, while tags stored
// before it keep their new values.
constexpr int32_t kHighestStatusBit = 7;

void Store(ITag* tag, Variant value) {
  tag->SetValue(&value);
}

int32_t RoundedCurrentValue(ITag* tag) {
  OwnedVariant current;
  tag->GetValue(current.Out());
  return RoundedInt32Of(current.Value());
}

// Digits that are not hexadecimal leave the tag its current value, rounded.
void StoreNumber(ITag* tag, std::string_view digits) {
  const std::optional<uint32_t> number = HexNumber(digits);
  // No sign is extended: "FFFF" stores 65535. A reply too short to hold the field gives no digits
  // and so keeps the current value too.
  Store(tag, IntegerVariant(number ? static_cast<int32_t>(*number) : RoundedCurrentValue(tag)));
}

void StoreStatusBit(ITag* tag, std::string_view digits) {
  const std::optional<uint32_t> status = HexNumber(digits);
  if (!status) throw Error("status byte is not hexadecimal");
  const int32_t bit = tag->GetSubAddress(0);
  if (bit < 0 || bit > kHighestStatusBit) throw Error("status bit outside 0..7");
  // Status "4A" is 74: bit 3 gives 74 >> 3 = 9, odd, so true; bit 2 gives 18, even, so false.
  Store(tag, BooleanVariant(((*status & 0xFF) >> bit & 1) != 0));
}

void DecodeTag(ITag* tag, std::string_view bytes) {
  const int32_t item = tag->GetItemIndex();
  // The number indexes the table next, so a tag without an item is passed over.
  if (!IsItemNumber(item)) return;
  const ItemReply& reply = kItemReplies[item];
  switch (reply.field) {
    case FieldNumber:
      StoreNumber(tag, TakeBytes(bytes, kReplyDataOffset, reply.digits));
      break;
    case FieldAlarmCode: {
      // Held in 64 bits so that the offset cannot overflow. Code 1 starts at 3 + 2 * 1 = 5.
      const int64_t code = tag->GetSubAddress(0);
      StoreNumber(tag,
                  TakeBytes(bytes, kReplyDataOffset + kAlarmCodeDigits * code, kAlarmCodeDigits));
      break;
    }
    case FieldStatusBit:
      StoreStatusBit(tag, TakeBytes(bytes, kReplyDataOffset, reply.digits));
      break;
    case FieldNothing:
      break;
  }
}

bool IsLastReplyToWrite(ICommand* command) {
  return IsTrue(command->IsWrite()) &&
         command->GetRequestIndex() == int64_t{command->GetRequestCount()} - 1;
}

// An acknowledgement carries no data, so the value comes from the tag itself.
void ConfirmWrite(ICommand* command) {
  const ComPtr<ITag> tag = TagOf(command, 0);
  OwnedVariant written;
  tag->GetWriteValue(written.Out());
  tag->SetValue(written.Get());
}

}  // namespace

bool TMyEvent::DecodeReply(Bstr reply, ICommand* command) {
  return Guarded(false, [&] {
    if (!command) throw Error("no command");
    if (IsLastReplyToWrite(command)) {
      ConfirmWrite(command);
      return true;
    }
    const FrameBytes frame(BstrView(reply));
    const std::string_view bytes = frame.View();
    const int32_t count = command->GetTagCount();
    for (int32_t i = 0; i < count; ++i) DecodeTag(TagOf(command, i).Get(), bytes);
    return true;
  });
}

}  // namespace kv
