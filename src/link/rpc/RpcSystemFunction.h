#pragma once
// Function ids that every card and every mainframe controller answer. The
// first reply item is always the module's own status.

#include <cstdint>

namespace qarn::link {

inline constexpr std::uint32_t kRpcClaimModule = 0x7FFF0001;     // "" -> "%4"
inline constexpr std::uint32_t kRpcReleaseModule = 0x7FFF0002;   // "" -> "%4"
inline constexpr std::uint32_t kRpcModuleType = 0x7FFF0003;      // "" -> "%4 %4" type
inline constexpr std::uint32_t kRpcSerialAndModel = 0x7FFF0005;  // "" -> "%4 %a1 %a1"
inline constexpr std::uint32_t kRpcNextError = 0x7FFF000A;       // "%1" 0xFF -> "%4 %4 %4" code last
inline constexpr std::uint32_t kRpcErrorCount = 0x7FFF000C;      // "" -> "%4 %4" count
inline constexpr std::uint32_t kRpcResetModule = 0x7FFF000F;     // "" -> "%4"
inline constexpr std::uint32_t kRpcSelfTest = 0x7FFF0010;        // "" -> "%4 %4 %a1" result, text
inline constexpr std::uint32_t kRpcDisableOutputs = 0x7FFF0011;  // "" -> "%4"
inline constexpr std::uint32_t kRpcFirmwareRevision = 1;         // controller: "" -> "%4 %a1"

// Module types reported by kRpcModuleType.
inline constexpr std::int32_t kRpcModuleController = 0;
inline constexpr std::int32_t kRpcModuleFunctionGenerator = 6;
inline constexpr std::int32_t kRpcModuleEndOfMainframe = -2;

}  // namespace qarn::link
