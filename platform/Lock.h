// Critical sections: mutual exclusion that the owning thread may enter again.
#pragma once

namespace kv {

class CriticalSection {
 public:
  CriticalSection();  // throws std::bad_alloc or kv::Error when none can be made
  ~CriticalSection();
  CriticalSection(const CriticalSection&) = delete;
  CriticalSection& operator=(const CriticalSection&) = delete;

  void Enter();
  void Leave();

 private:
  struct Native;
  Native* native_;
};

// Holds a critical section for the lifetime of the guard.
class ScopedLock {
 public:
  explicit ScopedLock(CriticalSection& section) : section_(section) { section_.Enter(); }
  ~ScopedLock() { section_.Leave(); }
  ScopedLock(const ScopedLock&) = delete;
  ScopedLock& operator=(const ScopedLock&) = delete;

 private:
  CriticalSection& section_;
};

}  // namespace kv
