// Critical sections of the Windows kernel.
#include "platform/Lock.h"

#include <windows.h>

namespace kv {

// Wraps a critical section in a heap object, which keeps it at one address while in use. The
// owning thread may enter again, and each Enter needs its own Leave.
struct CriticalSection::Native {
  CRITICAL_SECTION section;
};

CriticalSection::CriticalSection() : native_(new Native) {
  InitializeCriticalSection(&native_->section);
}

CriticalSection::~CriticalSection() {
  DeleteCriticalSection(&native_->section);
  delete native_;
}

void CriticalSection::Enter() {
  EnterCriticalSection(&native_->section);
}

void CriticalSection::Leave() {
  LeaveCriticalSection(&native_->section);
}

}  // namespace kv
