// Serial settings to DCB fields.
#include "DcbMode.h"

#include <string>

#include "base/Error.h"

namespace kv {
namespace {

BYTE ParityCode(SerialParity parity) {
  switch (parity) {
    case SerialParity::Odd:
      return ODDPARITY;
    case SerialParity::Even:
      return EVENPARITY;
    default:
      return NOPARITY;
  }
}

// RTS on while sending where the serial driver switches an RS-485 transmitter, else always on.
DWORD RtsControl(const SerialSettings& settings) {
  if (settings.rs485 == SerialRs485Off) return RTS_CONTROL_ENABLE;
  if (settings.rs485 != SerialRs485Kernel && settings.rs485 != SerialRs485Rts)
    throw Error("unsupported rs485 mode");
  if (settings.rs485DelayBeforeMs != 0 || settings.rs485DelayAfterMs != 0)
    throw Error(std::string("rs485 = \"") + SerialRs485Text(settings.rs485) +
                "\": Windows toggles RTS without delays before or after sending; set them to 0");
  return RTS_CONTROL_TOGGLE;
}

}  // namespace

void FillDcb(const SerialSettings& settings, DCB& mode) {
  if (settings.dataBits < 5 || settings.dataBits > 8)
    throw Error("unsupported data bits " + std::to_string(settings.dataBits));
  if (settings.stopBits != 1 && settings.stopBits != 2)
    throw Error("unsupported stop bits " + std::to_string(settings.stopBits));
  const DWORD rts = RtsControl(settings);
  mode.BaudRate = settings.baud;
  mode.ByteSize = settings.dataBits;
  mode.Parity = ParityCode(settings.parity);
  mode.StopBits = settings.stopBits == 2 ? TWOSTOPBITS : ONESTOPBIT;
  mode.fBinary = TRUE;
  mode.fParity = settings.parity != SerialParity::None;
  mode.fOutxCtsFlow = FALSE;
  mode.fOutxDsrFlow = FALSE;
  mode.fDsrSensitivity = FALSE;
  mode.fDtrControl = DTR_CONTROL_ENABLE;
  mode.fRtsControl = rts;
  mode.fOutX = FALSE;
  mode.fInX = FALSE;
  mode.fAbortOnError = FALSE;
}

}  // namespace kv
