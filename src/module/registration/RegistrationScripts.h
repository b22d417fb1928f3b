#pragma once
// The module's registration scripts, found by resource id.

#include <optional>
#include <string_view>

namespace qarn::module {

inline constexpr int kAppIdScriptId = 101;
inline constexpr int kClassScriptId = 102;

std::optional<std::string_view> FindRegistrationScript(int id);

}  // namespace qarn::module
