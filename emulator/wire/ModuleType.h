#pragma once
// Module types that 0x7FFF0003 reports for a slot.
#include <cstdint>

namespace qarn::emu::module_type {

inline constexpr std::int32_t kController = 0;
inline constexpr std::int32_t kFunctionGenerator = 6;
inline constexpr std::int32_t kEmptySlot = -1;
// Past the mainframe's last slot: the slot scan stops here.
inline constexpr std::int32_t kNoSlot = -2;

}  // namespace qarn::emu::module_type
