/* The IVI-C and VISA parameter types, with fixed widths on every platform.
 * Plain C99 and C++; shared by the driver's C interface and by the IVI
 * session library of the stand-in platform. */
#ifndef QARN_VI_TYPES_H
#define QARN_VI_TYPES_H

#include <stdint.h>

typedef int8_t ViInt8;
typedef uint8_t ViUInt8;
typedef int16_t ViInt16;
typedef uint16_t ViUInt16;
typedef int32_t ViInt32;
typedef uint32_t ViUInt32;
typedef int64_t ViInt64;
typedef uint64_t ViUInt64;
typedef float ViReal32;
typedef double ViReal64;
typedef uint8_t ViByte;
typedef char ViChar;
typedef uint16_t ViBoolean;
typedef int32_t ViStatus;
typedef uint32_t ViObject;
typedef uint32_t ViSession;
typedef uint32_t ViAttr;
typedef void* ViAddr;
typedef ViChar* ViString;
typedef const ViChar* ViConstString;
typedef ViString ViRsrc;
typedef ViConstString ViConstRsrc;

typedef ViSession* ViPSession;
typedef ViStatus* ViPStatus;
typedef ViBoolean* ViPBoolean;
typedef ViInt16* ViPInt16;
typedef ViInt32* ViPInt32;
typedef ViReal64* ViPReal64;
typedef ViAddr* ViPAddr;

#define VI_TRUE ((ViBoolean)1)
#define VI_FALSE ((ViBoolean)0)
/* A plain 0, so that it compares with pointers and numbers alike. */
#define VI_NULL 0
#define VI_SUCCESS ((ViStatus)0)

#endif /* QARN_VI_TYPES_H */
