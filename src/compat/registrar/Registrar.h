#pragma once
// Runs registration scripts (RegistrarScript.h) against the registry, as a
// COM server's DllRegisterServer and DllUnregisterServer do.
//
// Register creates every key of the script and sets its values; a key
// marked ForceRemove is deleted first, so it is written whole. Unregister
// deletes every key of the script with everything below it, except keys
// marked NoRemove, which stay (their listed values and subkeys go).
// HKCR/HKEY_CLASSES_ROOT names the machine's "SOFTWARE\Classes", or the
// user's "Software\Classes" in per-user registration; HKLM and HKCU (and
// their long names) are the hives themselves.

#include <map>
#include <string>
#include <string_view>

#include "compat/base/Export.h"
#include "compat/base/Types.h"

namespace qarn::compat {

class QARN_COMPAT_API Registrar {
 public:
  explicit Registrar(bool perUser) : perUser_(perUser) {}

  // "%name%" in the script stands for value.
  void AddReplacement(std::string name, std::string value);

  // S_OK, E_INVALIDARG for a malformed script (nothing written), or the
  // registry failure as an HRESULT; keys written before a failure stay.
  HRESULT Register(std::string_view script) const noexcept;
  HRESULT Unregister(std::string_view script) const noexcept;

 private:
  HRESULT Run(std::string_view script, bool registering) const;

  bool perUser_;
  std::map<std::string, std::string, std::less<>> replacements_;
};

// Per-user registration for the rest of the process (DllInstall "user").
QARN_COMPAT_API void SetPerUserRegistration(bool perUser) noexcept;
QARN_COMPAT_API bool PerUserRegistration() noexcept;

}  // namespace qarn::compat
