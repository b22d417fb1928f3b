#pragma once
// HRESULTs become IVI-C statuses, and every failure is recorded with a text
// on its session in the IVI session library (session 0 for a failed open).

#include <string>

#include "compat/base/Types.h"
#include "compat/ivi/IviTypes.h"

namespace qarn::ivic {

// Statuses of the face itself.
inline constexpr ViStatus kStatusUnmapped = static_cast<ViStatus>(0x80000000u);
inline constexpr ViStatus kStatusCannotRecover = static_cast<ViStatus>(0xBFFA0000u);
inline constexpr ViStatus kStatusInvalidValue = static_cast<ViStatus>(0xBFFA0010u);
inline constexpr ViStatus kStatusPropertyNotSupported = static_cast<ViStatus>(0xBFFA0012u);
inline constexpr ViStatus kStatusAttributeNotRecognized = static_cast<ViStatus>(0xBFFA000Cu);
inline constexpr ViStatus kStatusAttributeReadOnly = static_cast<ViStatus>(0xBFFA000Du);
inline constexpr ViStatus kStatusAttributeWriteOnly = static_cast<ViStatus>(0xBFFA000Eu);
inline constexpr ViStatus kStatusWrongAttributeType = static_cast<ViStatus>(0xBFFA0015u);
inline constexpr ViStatus kStatusNotInitialized = static_cast<ViStatus>(0xBFFA001Du);
inline constexpr ViStatus kStatusOutOfMemory = static_cast<ViStatus>(0xBFFA0056u);
inline constexpr ViStatus kStatusNullPointer = static_cast<ViStatus>(0xBFFA0058u);

// The status an HRESULT stands for: its row of the status table, 0 for
// success codes without a row (S_FALSE among them), else 0x80000000.
[[nodiscard]] ViStatus MapHResult(HRESULT hr) noexcept;

// The table text of a status; empty for a status without a row.
[[nodiscard]] std::string LookupIviCMessage(ViStatus status);

// Records status and text on the session; NULL text is the empty text.
// Returns the status.
ViStatus SetIviCError(ViSession vi, ViStatus status, const char* text) noexcept;

// Records the status with the thread's COM error description, taking the
// error information off the thread; without one (or with an empty one) the
// table text, or a text naming hr when the table has none.
ViStatus SetIviCErrorFromCom(ViSession vi, ViStatus status, HRESULT hr) noexcept;

// Records the status with the table text, or a text naming hr when the table
// has none; for failures that no error reporter described.
ViStatus SetIviCErrorFromTable(ViSession vi, ViStatus status, HRESULT hr) noexcept;

// Translates the result of a COM member and records a failure or warning
// with its description. Success records nothing.
[[nodiscard]] ViStatus HrToViStatus(ViSession vi, HRESULT hr) noexcept;

// As HrToViStatus, for results that carry no COM error information
// (QueryInterface, the global interface table, array access).
[[nodiscard]] ViStatus HrToViStatusWithoutErrorInfo(ViSession vi, HRESULT hr) noexcept;

// Records the status with its table text; returns the status.
ViStatus ReportStatus(ViSession vi, ViStatus status) noexcept;

// "Parameter <name> is VI_NULL." as 0xBFFA0058.
ViStatus ReportNullParameter(ViSession vi, const char* name) noexcept;

}  // namespace qarn::ivic
