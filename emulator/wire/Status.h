#pragma once
// Status values that the firmware puts first in every reply.
#include <cstdint>

namespace qarn::emu::status {

inline constexpr std::int32_t kSuccess = 0;
// Any module, for a function id it does not know.
inline constexpr std::int32_t kNotSupported = static_cast<std::int32_t>(0xBAADF00D);
// Mainframe family.
inline constexpr std::int32_t kInternalError = static_cast<std::int32_t>(0x80008002);
inline constexpr std::int32_t kResourceBusy = static_cast<std::int32_t>(0x8000800B);
inline constexpr std::int32_t kBadFormat = static_cast<std::int32_t>(0x8000800F);
// Function generator card family.
inline constexpr std::int32_t kInvalidValue = static_cast<std::int32_t>(0x80068003);
inline constexpr std::int32_t kUnknownChannel = static_cast<std::int32_t>(0x80068004);

}  // namespace qarn::emu::status
