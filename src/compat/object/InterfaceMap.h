#pragma once

// The table of interfaces that an object's QueryInterface answers. A class
// lists its entries in a static member function:
//
//   static std::span<const InterfaceMapEntry> GetInterfaceMap() noexcept {
//       static constexpr InterfaceMapEntry map[] = {
//           InterfaceEntry<Widget, IWidget>(),
//           InterfaceEntry<Widget, IGadget>(),
//       };
//       return map;
//   }
//
// IUnknown is answered with the first entry, the object's identity.

#include <span>

#include "compat/base/Guid.h"
#include "compat/base/HResults.h"
#include "compat/base/Unknown.h"

namespace qarn::compat {

class CComObjectRoot;

struct InterfaceMapEntry {
  IID iid;
  // The object seen as this interface. An interface's IUnknown sits at its
  // start, so the result is the interface pointer itself.
  IUnknown* (*cast)(CComObjectRoot* object) noexcept;
};

// The interface Interface of class Object (a class derived from
// CComObjectRoot), reached through Via when Object inherits Interface along
// more than one path. iid defaults to the interface's own id.
template <class Object, class Interface, class Via = Interface>
constexpr InterfaceMapEntry InterfaceEntry(const IID& iid = IidOf<Interface>()) noexcept {
  return {iid, [](CComObjectRoot* object) noexcept -> IUnknown* {
            return static_cast<Interface*>(static_cast<Via*>(static_cast<Object*>(object)));
          }};
}

// QueryInterface over a map. Adds the reference through the interface found.
inline HRESULT QueryInterfaceFromMap(CComObjectRoot* object, std::span<const InterfaceMapEntry> map, REFIID iid,
                                     void** ppv) noexcept {
  if (ppv == nullptr) {
    return E_POINTER;
  }
  *ppv = nullptr;
  if (map.empty()) {
    return E_NOINTERFACE;
  }
  IUnknown* found = nullptr;
  if (iid == IID_IUnknown) {
    found = map.front().cast(object);
  } else {
    for (const InterfaceMapEntry& entry : map) {
      if (entry.iid == iid) {
        found = entry.cast(object);
        break;
      }
    }
  }
  if (found == nullptr) {
    return E_NOINTERFACE;
  }
  found->AddRef();
  *ppv = found;
  return S_OK;
}

}  // namespace qarn::compat
