#pragma once

// Owning interface pointer: holds one reference and releases it when done.

#include <cstddef>
#include <utility>

#include "compat/base/Guid.h"
#include "compat/base/HResults.h"
#include "compat/base/Unknown.h"

namespace qarn::compat {

template <class Interface>
class ComPtr {
 public:
  ComPtr() noexcept = default;
  ComPtr(std::nullptr_t) noexcept {}
  // Adds a reference of its own; use Attach to take over the caller's.
  explicit ComPtr(Interface* pointer) noexcept : pointer_(pointer) { AddRefIfSet(); }
  ComPtr(const ComPtr& other) noexcept : pointer_(other.pointer_) { AddRefIfSet(); }
  ComPtr(ComPtr&& other) noexcept : pointer_(std::exchange(other.pointer_, nullptr)) {}
  ComPtr& operator=(const ComPtr& other) noexcept {
    ComPtr(other).Swap(*this);
    return *this;
  }
  ComPtr& operator=(ComPtr&& other) noexcept {
    ComPtr(std::move(other)).Swap(*this);
    return *this;
  }
  ~ComPtr() { Reset(); }

  Interface* Get() const noexcept { return pointer_; }
  Interface* operator->() const noexcept { return pointer_; }
  explicit operator bool() const noexcept { return pointer_ != nullptr; }

  void Reset() noexcept {
    if (Interface* old = std::exchange(pointer_, nullptr)) {
      old->Release();
    }
  }
  // Takes over a reference that the caller owns.
  void Attach(Interface* pointer) noexcept {
    Reset();
    pointer_ = pointer;
  }
  // Hands the reference to the caller.
  Interface* Detach() noexcept { return std::exchange(pointer_, nullptr); }
  // Releases the held pointer and gives the address for an out parameter.
  Interface** ReleaseAndGetAddressOf() noexcept {
    Reset();
    return &pointer_;
  }
  Interface* const* GetAddressOf() const noexcept { return &pointer_; }

  // A new reference for an output parameter.
  HRESULT CopyTo(Interface** out) const noexcept {
    if (out == nullptr) {
      return E_POINTER;
    }
    *out = pointer_;
    if (pointer_ != nullptr) {
      pointer_->AddRef();
    }
    return S_OK;
  }

  // QueryInterface into another holder.
  template <class Other>
  HRESULT As(ComPtr<Other>* out) const noexcept {
    if (out == nullptr) {
      return E_POINTER;
    }
    if (pointer_ == nullptr) {
      out->Reset();
      return E_POINTER;
    }
    return pointer_->QueryInterface(IidOf<Other>(), reinterpret_cast<void**>(out->ReleaseAndGetAddressOf()));
  }

  void Swap(ComPtr& other) noexcept { std::swap(pointer_, other.pointer_); }

  friend bool operator==(const ComPtr& a, const ComPtr& b) noexcept { return a.pointer_ == b.pointer_; }
  friend bool operator==(const ComPtr& a, std::nullptr_t) noexcept { return a.pointer_ == nullptr; }

 private:
  void AddRefIfSet() noexcept {
    if (pointer_ != nullptr) {
      pointer_->AddRef();
    }
  }

  Interface* pointer_ = nullptr;
};

}  // namespace qarn::compat
