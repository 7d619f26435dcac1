// The host's configuration wizard and the document the driver gives it.
#pragma once

#include <cstdint>

#include "host/Unknown.h"

namespace kv {

// The configuration document the wizard reads.
struct IDocument : IUnknown {
  virtual int32_t KV_CALL CheckAddress(Bstr type, Bstr address, Bool16* ok, Bstr* message) = 0;
  virtual int32_t KV_CALL GetDeviceCount() = 0;
  virtual int32_t KV_CALL GetDevice(int32_t index, int32_t* entry, Bstr* type,
                                    Bstr* address) = 0;  // -1 when found
  virtual int32_t KV_CALL GetTypeCount() = 0;
  virtual int32_t KV_CALL GetTypeName(int32_t index, Bstr* name) = 0;  // -1 when found
  virtual int32_t KV_CALL GetOptions(Bool16* option1, Bool16* option2, Bool16* option3) = 0;
  virtual int32_t KV_CALL GetWelcomeText(Bstr* text) = 0;
  virtual int32_t KV_CALL GetExtraTexts(Bstr* first, void** second, Bstr* third) = 0;
  virtual int32_t KV_CALL GetDescription(Bstr* text) = 0;
  virtual int32_t KV_CALL GetParamCount() = 0;
  virtual int32_t KV_CALL GetParam(int32_t index, Bstr* key, Bstr* description,
                                   Bstr* value) = 0;  // -1 when found
};
inline constexpr Guid kIDocumentId = {
    0xE0E1F6E6, 0xF3A1, 0x4AFC, {0x81, 0x98, 0xC8, 0xBE, 0xAE, 0x9C, 0xC4, 0x98}};

// The host's configuration wizard (no identifier is used).
struct IWizard : IUnknown {
  virtual int32_t KV_CALL Initialize(int32_t arg, IDocument* document, Bstr library,
                                     Bstr settings) = 0;
  virtual int32_t KV_CALL GetCommSettings(Bstr* settings) = 0;
  virtual Bool16 KV_CALL Execute() = 0;  // non-zero: the user confirmed
  virtual int32_t KV_CALL GetDeviceCount() = 0;
  virtual int32_t KV_CALL GetDevice(int32_t index, int32_t* entry, Bstr* type, Bstr* address) = 0;
  virtual int32_t KV_CALL GetParamCount() = 0;
  virtual int32_t KV_CALL GetParam(int32_t index, Bstr* key, Bstr* description, Bstr* value) = 0;
  virtual int32_t KV_CALL GetOptions(Bool16* option1, Bool16* option2, Bool16* option3) = 0;
};

// The wizard library's entry, in the host runtime's register convention on Windows.
using GetWizardFunc = void(KV_REGISTER_CALL*)(IWizard** wizard);
inline constexpr const char* kWizardLibrary = "Plissendo.dll";

}  // namespace kv
