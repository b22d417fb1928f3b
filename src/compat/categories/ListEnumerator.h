/*
 * A read-only enumerator over a list made once: Create wraps a shared const vector and a start
 * position into a counted object handed out with one reference, and Next, Skip and Reset move only
 * the position. Clone calls Create with the same list and the current position, so clones share
 * the items but move on their own. MakeListEnumerator builds the vector from a callable, turns any
 * exception into an HRESULT, and starts at position 0.
 */
#pragma once
// An enumerator (IEnumGUID, IEnumCATEGORYINFO) over a list fixed when it
// was made. Clones share the list and copy the position.

#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "compat/base/ComException.h"
#include "compat/object/ComObject.h"
#include "compat/object/ComObjectRoot.h"
#include "compat/object/InterfaceMap.h"

namespace qarn::compat::categories {

template <class Interface, class Item>
class ListEnumerator : public CComObjectRoot, public Interface {
 public:
  using Items = std::shared_ptr<const std::vector<Item>>;

  // next is the index of the item Next hands out first; Clone passes its own position here.
  explicit ListEnumerator(Items items, std::size_t next = 0) : items_(std::move(items)), next_(next) {}

  static std::span<const InterfaceMapEntry> GetInterfaceMap() noexcept {
    static constexpr InterfaceMapEntry map[] = {InterfaceEntry<ListEnumerator, Interface>()};
    return map;
  }

  // A new enumerator with one reference, for an output parameter.
  static HRESULT Create(Items items, std::size_t next, Interface** out) noexcept {
    if (out == nullptr) {
      return E_POINTER;
    }
    *out = nullptr;
    CComObjectNoLock<ListEnumerator>* object = nullptr;
    const HRESULT hr = CComObjectNoLock<ListEnumerator>::CreateInstance(&object, std::move(items), next);
    if (FAILED(hr) || object == nullptr) {
      return FAILED(hr) ? hr : E_UNEXPECTED;
    }
    // The reference handed out through out is taken here.
    object->AddRef();
    *out = object;
    return S_OK;
  }

  HRESULT Next(ULONG celt, Item* rgelt, ULONG* pceltFetched) override {
    // The count pointer may be null only when exactly one item is asked for.
    if (rgelt == nullptr || (pceltFetched == nullptr && celt != 1)) {
      return E_POINTER;
    }
    ULONG fetched = 0;
    while (fetched < celt && next_ < items_->size()) {
      rgelt[fetched++] = (*items_)[next_++];
    }
    if (pceltFetched != nullptr) {
      *pceltFetched = fetched;
    }
    // Example: with 5 items at position 3, Next(4) copies 2, reports 2 and gives S_FALSE.
    return fetched == celt ? S_OK : S_FALSE;
  }

  HRESULT Skip(ULONG celt) override {
    const std::size_t left = items_->size() - next_;
    // Example: with 5 items at position 3, Skip(4) stops at 5 and gives S_FALSE.
    next_ += std::min<std::size_t>(left, celt);
    return celt <= left ? S_OK : S_FALSE;
  }

  HRESULT Reset() override {
    next_ = 0;
    return S_OK;
  }

  HRESULT Clone(Interface** ppenum) override { return Create(items_, next_, ppenum); }

 private:
  Items items_;
  std::size_t next_;
};

// The list made by `make` (which may throw) as a new enumerator.
template <class Interface, class Item, class Make>
HRESULT MakeListEnumerator(Make make, Interface** out) noexcept {
  if (out == nullptr) {
    return E_POINTER;
  }
  *out = nullptr;
  try {
    auto items = std::make_shared<const std::vector<Item>>(make());
    return ListEnumerator<Interface, Item>::Create(std::move(items), 0, out);
  } catch (...) {
    return HResultFromCurrentException();
  }
}

}  // namespace qarn::compat::categories
