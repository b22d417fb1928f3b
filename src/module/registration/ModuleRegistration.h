#pragma once
// Registration of the COM server: the AppID and coclass scripts and the
// type library, machine-wide or, after DllInstall "user", per user. Each
// call runs whole in one registration turn of the registry folder
// (compat/registrar/RegistrationTurn.h).

#include "compat/base/Types.h"

namespace qarn::module {

[[nodiscard]] HRESULT RegisterServer() noexcept;
[[nodiscard]] HRESULT UnregisterServer() noexcept;
// DllInstall: "user" (ASCII case-insensitive, the whole text) switches the
// process to per-user registration first; a failed registration is undone.
[[nodiscard]] HRESULT InstallServer(BOOL install, LPCOLESTR commandLine) noexcept;

}  // namespace qarn::module
