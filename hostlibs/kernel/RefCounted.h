// Reference counting and identifier look-up for the kernel's host objects.
#pragma once

#include <atomic>
#include <cstdint>
#include <utility>

#include "base/ComPtr.h"
#include "host/Unknown.h"

namespace kv::kernel {

// An object answering one interface: `Interface`, known by `id`, and the base interface (an
// interface without an identifier of its own passes &kIUnknownId). The last Release deletes
// it.
template <typename Interface, const Guid* id>
class RefCounted : public Interface {
 public:
  RefCounted() = default;
  RefCounted(const RefCounted&) = delete;
  RefCounted& operator=(const RefCounted&) = delete;

  HResult KV_CALL QueryInterface(const Guid& iid, void** object) override {
    if (!object) return kNoInterface;
    const bool known = iid == kIUnknownId || iid == *id;
    *object = known ? static_cast<Interface*>(this) : nullptr;
    if (!known) return kNoInterface;
    AddRef();
    return 0;
  }
  int32_t KV_CALL AddRef() override { return ++refs_; }
  int32_t KV_CALL Release() override {
    const int32_t left = --refs_;
    if (left == 0) delete this;
    return left;
  }

 protected:
  virtual ~RefCounted() = default;

 private:
  std::atomic<int32_t> refs_{1};
};

// A new object held by the one reference it starts with.
template <typename T, typename... Args>
ComPtr<T> Make(Args&&... args) {
  ComPtr<T> made;
  *made.Out() = new T(std::forward<Args>(args)...);
  return made;
}

}  // namespace kv::kernel
