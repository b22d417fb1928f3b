#pragma once
// Function ids that every module knows (system functions), the controller's
// own, and the card functions that the emulator core serves itself.
#include <cstdint>

namespace qarn::emu::fid {

inline constexpr std::uint32_t kClaim = 0x7FFF0001;
inline constexpr std::uint32_t kRelease = 0x7FFF0002;
inline constexpr std::uint32_t kModuleType = 0x7FFF0003;
inline constexpr std::uint32_t kSerialAndModel = 0x7FFF0005;
inline constexpr std::uint32_t kNextError = 0x7FFF000A;
inline constexpr std::uint32_t kErrorCount = 0x7FFF000C;
inline constexpr std::uint32_t kReset = 0x7FFF000F;
inline constexpr std::uint32_t kSelfTest = 0x7FFF0010;
inline constexpr std::uint32_t kDisable = 0x7FFF0011;

// Sent to the mainframe controller (channel 0).
inline constexpr std::uint32_t kFirmwareRevision = 1;

// Function generator card.
inline constexpr std::uint32_t kChannelCount = 0x60001;
inline constexpr std::uint32_t kAbortGeneration = 0x60014;
inline constexpr std::uint32_t kInitiateGeneration = 0x60015;
inline constexpr std::uint32_t kGenerationState = 0x60063;

}  // namespace qarn::emu::fid
