// Owners of the strings and variants the host hands back through out arguments.
#pragma once

#include "platform/OleString.h"
#include "platform/VariantOps.h"

namespace kv {

class OwnedBstr {
 public:
  OwnedBstr() = default;
  explicit OwnedBstr(const WideText& text) : text_(BstrFromWide(text)) {}
  ~OwnedBstr() { BstrFree(text_); }
  OwnedBstr(const OwnedBstr&) = delete;
  OwnedBstr& operator=(const OwnedBstr&) = delete;

  // Frees what is held and offers the cell to a callee.
  Bstr* Out() {
    BstrFree(text_);
    text_ = nullptr;
    return &text_;
  }
  Bstr Get() const { return text_; }
  WideText Text() const { return WideFromBstr(text_); }

 private:
  Bstr text_ = nullptr;
};

class OwnedVariant {
 public:
  OwnedVariant() { VariantInitialize(&value_); }
  ~OwnedVariant() { VariantClearValue(&value_); }
  OwnedVariant(const OwnedVariant&) = delete;
  OwnedVariant& operator=(const OwnedVariant&) = delete;

  Variant* Out() {
    VariantClearValue(&value_);
    return &value_;
  }
  Variant* Get() { return &value_; }
  const Variant& Value() const { return value_; }

 private:
  Variant value_;
};

// ASCII texts as wide texts, for names compared with what the host passes.
inline WideText WideAscii(std::string_view text) {
  return WideText(text.begin(), text.end());
}

}  // namespace kv
