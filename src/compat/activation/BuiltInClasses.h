#pragma once
// Classes that the layer serves itself, without a registry entry or module.

#include "compat/base/Guid.h"
#include "compat/base/Types.h"

namespace qarn::compat {

// The class object of a built-in class asked for iid; false (and *ppv
// untouched) when the class is not built in.
bool GetBuiltInClassObject(REFCLSID clsid, REFIID iid, void** ppv, HRESULT& result);

}  // namespace qarn::compat
