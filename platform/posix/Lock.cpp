// Critical sections as recursive pthread mutexes: the owner may enter again, as on Windows.
#include "platform/Lock.h"

#include <pthread.h>

#include "base/Error.h"

namespace kv {

// Holds a heap-allocated mutex that its owning thread may lock again; each Enter needs its own
// Leave before another thread gets in.
struct CriticalSection::Native {
  pthread_mutex_t mutex;
};

CriticalSection::CriticalSection() : native_(new Native) {
  pthread_mutexattr_t attributes;
  bool made = pthread_mutexattr_init(&attributes) == 0;
  if (made) {
    made = pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE) == 0 &&
           pthread_mutex_init(&native_->mutex, &attributes) == 0;
    // An initialized mutex no longer depends on the attributes, so they go on success and failure
    // alike.
    pthread_mutexattr_destroy(&attributes);
  }
  if (!made) {
    // The destructor does not run when the constructor throws, so the block is freed here.
    delete native_;
    throw Error("no critical section");
  }
}

CriticalSection::~CriticalSection() {
  pthread_mutex_destroy(&native_->mutex);
  delete native_;
}

void CriticalSection::Enter() {
  pthread_mutex_lock(&native_->mutex);
}

void CriticalSection::Leave() {
  pthread_mutex_unlock(&native_->mutex);
}

}  // namespace kv
