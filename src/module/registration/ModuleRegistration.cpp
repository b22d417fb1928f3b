#include "module/registration/ModuleRegistration.h"

#include "compat/base/ComException.h"
#include "compat/base/Guid.h"
#include "compat/base/HResults.h"
#include "compat/registrar/Registrar.h"
#include "compat/registrar/ThreadLocale.h"
#include "module/registration/ModulePath.h"
#include "module/registration/RegistrationScripts.h"
#include "module/registration/TypeLibraryRegistration.h"
#include "module/server/ServerIds.h"

#include <string_view>

namespace qarn::module {
namespace {

enum class Direction { Register, Unregister };

compat::Registrar MakeRegistrar() {
  compat::Registrar registrar(compat::PerUserRegistration());
  registrar.AddReplacement("APPID", compat::FormatGuid(kServerAppId));
  registrar.AddReplacement("CLSID", compat::FormatGuid(kServerClassId));
  registrar.AddReplacement("LIBID", compat::FormatGuid(kServerLibraryId));
  registrar.AddReplacement("MODULE", ModulePath());
  return registrar;
}

HRESULT RunScript(const compat::Registrar& registrar, int id, Direction direction) {
  const std::optional<std::string_view> script = FindRegistrationScript(id);
  if (!script) {
    return E_UNEXPECTED;
  }
  return direction == Direction::Register ? registrar.Register(*script) : registrar.Unregister(*script);
}

bool IsUserCommand(LPCOLESTR commandLine) {
  if (commandLine == nullptr) {
    return false;
  }
  constexpr std::u16string_view kUser = u"user";
  const std::u16string_view text(commandLine);
  if (text.size() != kUser.size()) {
    return false;
  }
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    const char16_t lower = (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c - u'A' + u'a') : c;
    if (lower != kUser[i]) {
      return false;
    }
  }
  return true;
}

// Steps in order; the first failure ends the run.
template <class... Steps>
HRESULT RunSteps(Steps&&... steps) {
  HRESULT hr = S_OK;
  ((SUCCEEDED(hr) ? (hr = steps()) : hr), ...);
  return hr;
}

}  // namespace

HRESULT RegisterServer() noexcept {
  try {
    const compat::ThreadLocaleScope locale(GetSystemDefaultLCID());
    const compat::Registrar registrar = MakeRegistrar();
    const bool perUser = compat::PerUserRegistration();
    return RunSteps([&] { return RunScript(registrar, kAppIdScriptId, Direction::Register); },
                    [&] { return RunScript(registrar, kClassScriptId, Direction::Register); },
                    [&] { return RegisterTypeLibrary(perUser); });
  } catch (...) {
    return compat::HResultFromCurrentException();
  }
}

HRESULT UnregisterServer() noexcept {
  try {
    const compat::ThreadLocaleScope locale(GetSystemDefaultLCID());
    const compat::Registrar registrar = MakeRegistrar();
    const bool perUser = compat::PerUserRegistration();
    return RunSteps([&] { return RunScript(registrar, kClassScriptId, Direction::Unregister); },
                    [&] { return UnregisterTypeLibrary(perUser); },
                    [&] { return RunScript(registrar, kAppIdScriptId, Direction::Unregister); });
  } catch (...) {
    return compat::HResultFromCurrentException();
  }
}

HRESULT InstallServer(BOOL install, LPCOLESTR commandLine) noexcept {
  if (IsUserCommand(commandLine)) {
    compat::SetPerUserRegistration(true);
  }
  if (!install) {
    return UnregisterServer();
  }
  const HRESULT hr = RegisterServer();
  if (FAILED(hr)) {
    (void)UnregisterServer();
  }
  return hr;
}

}  // namespace qarn::module
