#include "module/registration/TypeLibraryRegistration.h"

#include <filesystem>

#include "compat/object/ComPtr.h"
#include "compat/text/TextConversion.h"
#include "compat/typelib/TypeLib.h"
#include "module/registration/ModulePath.h"
#include "module/server/ServerIds.h"

namespace qarn::module {

HRESULT RegisterTypeLibrary(bool perUser) {
  const std::string path = ModulePath();
  const std::u16string modulePath = compat::Utf8ToUtf16(path);
  const std::u16string helpDir = compat::Utf8ToUtf16(std::filesystem::path(path).parent_path().string());
  compat::ComPtr<ITypeLib> library;
  HRESULT hr = LoadTypeLib(modulePath.c_str(), library.ReleaseAndGetAddressOf());
  if (FAILED(hr)) {
    return hr;
  }
  return perUser ? RegisterTypeLibForUser(library.Get(), modulePath.c_str(), helpDir.c_str())
                 : RegisterTypeLib(library.Get(), modulePath.c_str(), helpDir.c_str());
}

// A library that is not registered has nothing to undo: unregistration
// goes on, so that undoing a half-done registration also removes the AppID.
HRESULT UnregisterTypeLibrary(bool perUser) {
  const HRESULT hr = perUser ? UnRegisterTypeLibForUser(kServerLibraryId, kLibraryMajor, kLibraryMinor, 0, SYS_WIN64)
                             : UnRegisterTypeLib(kServerLibraryId, kLibraryMajor, kLibraryMinor, 0, SYS_WIN64);
  return hr == TYPE_E_LIBNOTREGISTERED ? S_OK : hr;
}

}  // namespace qarn::module
