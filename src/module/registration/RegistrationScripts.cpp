#include "module/registration/RegistrationScripts.h"

#include <array>
#include <utility>

namespace qarn::module {

// Compiled in from res/registration/.
extern const std::string_view kAppIdScript;
extern const std::string_view kClassScript;

std::optional<std::string_view> FindRegistrationScript(int id) {
  const std::array<std::pair<int, std::string_view>, 2> scripts{{
      {kAppIdScriptId, kAppIdScript},
      {kClassScriptId, kClassScript},
  }};
  for (const auto& [scriptId, text] : scripts) {
    if (scriptId == id) {
      return text;
    }
  }
  return std::nullopt;
}

}  // namespace qarn::module
