#pragma once
// Registration of the type library the module carries as TYPELIB 1.

#include "compat/base/Types.h"

namespace qarn::module {

[[nodiscard]] HRESULT RegisterTypeLibrary(bool perUser);
[[nodiscard]] HRESULT UnregisterTypeLibrary(bool perUser);

}  // namespace qarn::module
