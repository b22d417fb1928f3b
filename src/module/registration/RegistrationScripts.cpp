/*
 * Finds a registration script among this module's own "REGISTRY" resources by its id. It returns
 * the script's bytes viewed as text, or nothing when no such resource exists.
 */
#include "module/registration/RegistrationScripts.h"

#include "compat/resources/Resources.h"

namespace qarn::module {

std::optional<std::string_view> FindRegistrationScript(int id) {
  // This function's own address picks the module that holds it, so the lookup reads this library's
  // resources, not the host program's.
  const compat::ModuleHandle self = compat::ModuleOfAddress(reinterpret_cast<const void*>(&FindRegistrationScript));
  const auto bytes = compat::FindModuleResource(self, "REGISTRY", static_cast<uint32_t>(id));
  if (!bytes) {
    return std::nullopt;
  }
  return std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size());
}

}  // namespace qarn::module
