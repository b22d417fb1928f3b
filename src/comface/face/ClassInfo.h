#pragma once
// The coclass's type information for IProvideClassInfo: read from the
// registered type library on first use and kept; a failure to read it is
// returned and tried again next time.

#include <mutex>

#include "compat/object/ComPtr.h"
#include "compat/typelib/TypeInfo.h"

namespace qarn::comface {

class ClassInfo {
 public:
  // E_POINTER for a null output; otherwise the output gets a reference.
  HRESULT Get(ITypeInfo** out);

 private:
  std::mutex lock_;
  compat::ComPtr<ITypeInfo> info_;
};

// GetGUID: the class has no event source, so there is no default source
// interface (E_FAIL) and no other kind (E_INVALIDARG); the output is
// GUID_NULL either way.
HRESULT ClassGuid(DWORD kind, GUID* out);

}  // namespace qarn::comface
