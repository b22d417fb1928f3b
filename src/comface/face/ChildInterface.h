#pragma once
// The capability getters (get_Output, get_Utility, ...): the object's own
// pointer for the asked interface from its interface table, with one
// reference added through that pointer (so an aggregated object counts on
// its outer object). The child is the object itself: it shares its state,
// its lock and its lifetime.

#include "compat/base/Guid.h"
#include "compat/object/InterfaceMap.h"

namespace qarn::comface {

template <class Child, class D>
HRESULT GetChildInterface(D* object, Child** val) {
  return compat::QueryInterfaceFromMap(object, D::GetInterfaceMap(), compat::IidOf<Child>(),
                                       reinterpret_cast<void**>(val));
}

}  // namespace qarn::comface
