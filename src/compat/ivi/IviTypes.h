#pragma once
// The IVI-C and VISA parameter types, and the statuses of the session library.

// The types themselves are public: the driver's C header uses them too.
#include "QarnViTypes.h"

inline constexpr ViStatus IVI_ERROR_BASE = static_cast<ViStatus>(0xBFFA0000u);
inline constexpr ViStatus IVI_ERROR_CANNOT_RECOVER = IVI_ERROR_BASE;
inline constexpr ViStatus IVI_ERROR_OUT_OF_MEMORY = static_cast<ViStatus>(0xBFFA0056u);
inline constexpr ViStatus IVI_ERROR_NULL_POINTER = static_cast<ViStatus>(0xBFFA0058u);
inline constexpr ViStatus IVI_ERROR_INVALID_SESSION_HANDLE = static_cast<ViStatus>(0xBFFA1190u);
// Unlocking a session that the calling thread has not locked.
inline constexpr ViStatus VI_ERROR_SESN_NLOCKED = static_cast<ViStatus>(0xBFFF009Cu);
