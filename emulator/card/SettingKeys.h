#pragma once
// Names of settings that more than one group of card functions touches.
#include <string_view>

namespace qarn::emu::setting {

// Per channel, "%1": written by 0x7FFF0011 (disable) as well as the output group.
inline constexpr std::string_view kOutputEnabled = "Output.Enabled";

}  // namespace qarn::emu::setting
