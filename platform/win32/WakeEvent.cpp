// The wake-up of the Windows build: an auto-reset event.
#include "platform/WakeEvent.h"

#include <windows.h>

#include "platform/SystemReason.h"
#include "base/Error.h"

namespace kv {

WakeEvent::WakeEvent() : event_(CreateEventA(nullptr, FALSE, FALSE, nullptr)) {
  if (!event_) throw Error("no wake-up: " + SystemReason(GetLastError()));
}

WakeEvent::~WakeEvent() {
  CloseHandle(event_);
}

// Sets made before a wait merge: the event stays signalled until one Wait consumes it.
void WakeEvent::Set() {
  SetEvent(event_);
}

bool WakeEvent::Wait(int64_t timeoutMs) {
  // Negative waits without limit. INFINITE is 0xFFFFFFFF, so 4294967295 ms or more becomes
  // 4294967294, which keeps a long finite wait from turning endless.
  const DWORD timeout = timeoutMs < 0           ? INFINITE
                        : timeoutMs >= INFINITE ? INFINITE - 1
                                                : static_cast<DWORD>(timeoutMs);
  return WaitForSingleObject(event_, timeout) == WAIT_OBJECT_0;
}

}  // namespace kv
