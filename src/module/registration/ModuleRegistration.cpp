/*
 * Registers and removes the module's COM server. A registrar carries replacements for the AppID,
 * class and library ids and for the module path, and uses them when running the two registration
 * scripts. Registration runs the AppID script, then the class script, then the type library;
 * removal runs the class script, then the type library, then the AppID script. Each public entry
 * runs inside one registration turn. InstallServer may first switch the process to per-user
 * registration, and it undoes a failed install with a full removal. Every result is an HRESULT:
 * RunRegistration turns any exception into one.
 */
#include "module/registration/ModuleRegistration.h"

#include <string_view>

#include "compat/base/ComException.h"
#include "compat/base/Guid.h"
#include "compat/base/HResults.h"
#include "compat/registrar/Registrar.h"
#include "compat/registrar/RegistrationTurn.h"
#include "compat/registrar/ThreadLocale.h"
#include "module/registration/ModulePath.h"
#include "module/registration/RegistrationScripts.h"
#include "module/registration/TypeLibraryRegistration.h"
#include "module/server/ServerIds.h"

namespace qarn::module {
namespace {

enum class Direction { Register, Unregister };

// The per-user setting is read when the registrar is built. A switch made by InstallServer before
// its turn therefore reaches this run.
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
    // A missing script resource ends the run with E_UNEXPECTED rather than with success.
    return E_UNEXPECTED;
  }
  return direction == Direction::Register ? registrar.Register(*script) : registrar.Unregister(*script);
}

// Lower-casing covers only ASCII letters, and the whole text must match. "USER" and "User" match;
// "users", " user" and a null command line do not.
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

// Runs the steps of one direction with the thread's locale set to the
// system default; no exception leaves it.
HRESULT RunRegistration(Direction direction) noexcept {
  try {
    // The scope object puts the thread's previous locale back when it is destroyed, on return or
    // on an exception.
    const compat::ThreadLocaleScope locale(GetSystemDefaultLCID());
    const compat::Registrar registrar = MakeRegistrar();
    const bool perUser = compat::PerUserRegistration();
    // The steps refer to the local registrar, so they are only run within this call.
    const auto script = [&](int id) {
      return [&registrar, id, direction] { return RunScript(registrar, id, direction); };
    };
    if (direction == Direction::Register) {
      return RunSteps(script(kAppIdScriptId), script(kClassScriptId),
                      [perUser] { return RegisterTypeLibrary(perUser); });
    }
    // Unregistration goes in the reverse order. UnregisterTypeLibrary reports a library that is
    // not registered as S_OK, so the AppID script still runs after a half-done registration.
    return RunSteps(
        script(kClassScriptId), [perUser] { return UnregisterTypeLibrary(perUser); }, script(kAppIdScriptId));
  } catch (...) {
    return compat::HResultFromCurrentException();
  }
}

}  // namespace

// Each entry point runs whole in one registration turn: concurrent runs
// take turns, and DllInstall's undo never meets another run's keys.
HRESULT RegisterServer() noexcept {
  return compat::InRegistrationTurn([] { return RunRegistration(Direction::Register); });
}

HRESULT UnregisterServer() noexcept {
  return compat::InRegistrationTurn([] { return RunRegistration(Direction::Unregister); });
}

HRESULT InstallServer(BOOL install, LPCOLESTR commandLine) noexcept {
  if (IsUserCommand(commandLine)) {
    // The switch is never turned back off in this code. Later register or unregister calls in the
    // process also work per user.
    compat::SetPerUserRegistration(true);
  }
  return compat::InRegistrationTurn([install] {
    if (!install) {
      return RunRegistration(Direction::Unregister);
    }
    const HRESULT hr = RunRegistration(Direction::Register);
    if (FAILED(hr)) {
      (void)RunRegistration(Direction::Unregister);
    }
    return hr;
  });
}

}  // namespace qarn::module
