/*
 * Names the int32_t status codes that lead a reply. The casts turn the hex patterns into int32_t
 * values, which has been well-defined modular conversion since C++20. Every code other than
 * kSuccess has its top bit set, so each failure is a negative number and only kSuccess is zero.
 * Codes of one family share their upper 16 bits: 0x8000 for the mainframe and 0x8006 for the card.
 */
#pragma once
// Status values that the firmware puts first in every reply.
#include <cstdint>

namespace qarn::emu::status {

// Zero is the only success value, so a reply's status can be tested against it directly.
inline constexpr std::int32_t kSuccess = 0;
// Any module, for a function id it does not know.
inline constexpr std::int32_t kNotSupported = static_cast<std::int32_t>(0xBAADF00D);
// Mainframe family.
inline constexpr std::int32_t kInternalError = static_cast<std::int32_t>(0x80008002);
inline constexpr std::int32_t kResourceBusy = static_cast<std::int32_t>(0x8000800B);
inline constexpr std::int32_t kBadFormat = static_cast<std::int32_t>(0x8000800F);
// Function generator card family.
inline constexpr std::int32_t kInvalidValue = static_cast<std::int32_t>(0x80068003);
// Within the card family only the low 16 bits differ. Some values between the listed ones have no
// name here, so a status can be one that this file does not cover.
inline constexpr std::int32_t kUnknownChannel = static_cast<std::int32_t>(0x80068004);
inline constexpr std::int32_t kUnknownCalibrationType = static_cast<std::int32_t>(0x80068006);
inline constexpr std::int32_t kIncorrectPassword = static_cast<std::int32_t>(0x80068007);
inline constexpr std::int32_t kCalibrationSetMissing = static_cast<std::int32_t>(0x80068008);
inline constexpr std::int32_t kInvalidConfigName = static_cast<std::int32_t>(0x80068009);
inline constexpr std::int32_t kConfigNotFound = static_cast<std::int32_t>(0x8006800A);
inline constexpr std::int32_t kErrorSavingConfig = static_cast<std::int32_t>(0x8006800C);
inline constexpr std::int32_t kNoMemory = static_cast<std::int32_t>(0x8006800D);
inline constexpr std::int32_t kConfigExists = static_cast<std::int32_t>(0x8006800E);
inline constexpr std::int32_t kRangeInvalid = static_cast<std::int32_t>(0x8006800F);
inline constexpr std::int32_t kWaveformInUse = static_cast<std::int32_t>(0x80068010);
inline constexpr std::int32_t kSequenceInUse = static_cast<std::int32_t>(0x80068011);
inline constexpr std::int32_t kWaveformInvalid = static_cast<std::int32_t>(0x80068013);
inline constexpr std::int32_t kNoWaveforms = static_cast<std::int32_t>(0x80068014);
inline constexpr std::int32_t kWaveformTooShort = static_cast<std::int32_t>(0x80068015);
inline constexpr std::int32_t kWaveformNotQuantum = static_cast<std::int32_t>(0x80068016);
inline constexpr std::int32_t kSequenceInvalid = static_cast<std::int32_t>(0x80068017);
inline constexpr std::int32_t kNoSequences = static_cast<std::int32_t>(0x80068018);
inline constexpr std::int32_t kSequenceTooSmall = static_cast<std::int32_t>(0x80068019);
// Generation-state refusals sit next to the waveform and sequence refusals in the same card range.
inline constexpr std::int32_t kInvalidWhileGenerating = static_cast<std::int32_t>(0x8006801C);
inline constexpr std::int32_t kRepeatCountOutOfRange = static_cast<std::int32_t>(0x8006801F);

}  // namespace qarn::emu::status
