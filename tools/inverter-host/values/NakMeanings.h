// What each error code an inverter sends after NAK means, for the host program and its gateway.
#pragma once

namespace kvhost {

// "data range error" for 'C'; empty for a code these inverters do not send.
const char* NakMeaning(char code);

}  // namespace kvhost
