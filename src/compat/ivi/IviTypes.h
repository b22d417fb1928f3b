#pragma once
// The IVI-C and VISA parameter types, and the statuses of the session library.

#include <cstdint>

using ViInt8 = int8_t;
using ViUInt8 = uint8_t;
using ViInt16 = int16_t;
using ViUInt16 = uint16_t;
using ViInt32 = int32_t;
using ViUInt32 = uint32_t;
using ViInt64 = int64_t;
using ViUInt64 = uint64_t;
using ViReal32 = float;
using ViReal64 = double;
using ViByte = uint8_t;
using ViChar = char;
using ViBoolean = ViUInt16;
using ViStatus = ViInt32;
using ViObject = ViUInt32;
using ViSession = ViObject;
using ViAttr = ViUInt32;
using ViAddr = void*;
using ViString = ViChar*;
using ViConstString = const ViChar*;
using ViRsrc = ViString;
using ViConstRsrc = ViConstString;

using ViPSession = ViSession*;
using ViPStatus = ViStatus*;
using ViPBoolean = ViBoolean*;
using ViPInt16 = ViInt16*;
using ViPInt32 = ViInt32*;
using ViPReal64 = ViReal64*;
using ViPAddr = ViAddr*;

inline constexpr ViBoolean VI_TRUE = 1;
inline constexpr ViBoolean VI_FALSE = 0;
// A macro, so that it compares with pointers and numbers alike.
#define VI_NULL 0

inline constexpr ViStatus VI_SUCCESS = 0;

inline constexpr ViStatus IVI_ERROR_BASE = static_cast<ViStatus>(0xBFFA0000u);
inline constexpr ViStatus IVI_ERROR_CANNOT_RECOVER = IVI_ERROR_BASE;
inline constexpr ViStatus IVI_ERROR_OUT_OF_MEMORY = static_cast<ViStatus>(0xBFFA0056u);
inline constexpr ViStatus IVI_ERROR_NULL_POINTER = static_cast<ViStatus>(0xBFFA0058u);
inline constexpr ViStatus IVI_ERROR_INVALID_SESSION_HANDLE = static_cast<ViStatus>(0xBFFA1190u);
// Unlocking a session that the calling thread has not locked.
inline constexpr ViStatus VI_ERROR_SESN_NLOCKED = static_cast<ViStatus>(0xBFFF009Cu);
