// Serial settings to DCB fields.
#include "DcbMode.h"

#include <string>

#include "base/Error.h"

namespace kv {
namespace {

// FillDcb checks data and stop bits before it writes a field, so a throw leaves the caller's DCB
// as it was. The baud rate goes in as a plain number, without a table of speeds.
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

}  // namespace

void FillDcb(const SerialSettings& settings, DCB& mode) {
  if (settings.dataBits < 5 || settings.dataBits > 8)
    throw Error("unsupported data bits " + std::to_string(settings.dataBits));
  if (settings.stopBits != 1 && settings.stopBits != 2)
    throw Error("unsupported stop bits " + std::to_string(settings.stopBits));
  mode.BaudRate = settings.baud;
  mode.ByteSize = settings.dataBits;
  mode.Parity = ParityCode(settings.parity);
  // The codes are not counts: ONESTOPBIT is 0, and a plain 1 would mean one and a half stop bits.
  mode.StopBits = settings.stopBits == 2 ? TWOSTOPBITS : ONESTOPBIT;
  mode.fBinary = TRUE;
  mode.fParity = settings.parity != SerialParity::None;
  mode.fOutxCtsFlow = FALSE;
  mode.fOutxDsrFlow = FALSE;
  mode.fDsrSensitivity = FALSE;
  mode.fDtrControl = DTR_CONTROL_ENABLE;
  mode.fRtsControl = RTS_CONTROL_ENABLE;
  mode.fOutX = FALSE;
  mode.fInX = FALSE;
  mode.fAbortOnError = FALSE;
}

}  // namespace kv
