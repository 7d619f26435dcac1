// The one place where a failure inside the library becomes an answer at its outside face.
#pragma once

#include <utility>

namespace kv {

// Runs `body`; any exception gives `fallback` instead. Used by every export and interface method.
template <typename Result, typename Body>
Result Guarded(Result fallback, Body&& body) noexcept {
  try {
    return std::forward<Body>(body)();
  } catch (...) {
    return fallback;
  }
}

template <typename Body>
void Guarded(Body&& body) noexcept {
  try {
    std::forward<Body>(body)();
  } catch (...) {
  }
}

}  // namespace kv
