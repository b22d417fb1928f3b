#pragma once

// The serialised type library: the byte layout that qarn-idlgen writes and
// the reader parses. All numbers are little-endian; a text is a u32 byte
// count followed by that many bytes of UTF-8 (no NUL); a GUID is its 16
// bytes in memory order (Data1, Data2, Data3 little-endian, then Data4).
//
//   "QTLB" u16 version u16 0
//   library: GUID libid, u16 major, u16 minor, u32 lcid, u32 syskind,
//            u16 flags, text name, text help, text helpFile, u32 helpContext
//   u32 n, n x import:    text name, text file
//   u32 n, n x reference: GUID, text name, u32 import index, u32 kind
//   u32 n, n x type:      u8 kind, GUID, text name, text help, u16 flags,
//                         u16 vtable bytes,
//                         u32 n, n x (u32 href, u32 impl flags),
//                         u32 n, n x function: i32 memid, u8 invoke kind,
//                             u16 vtable offset, text name, text help,
//                             typedesc result, u32 n, n x (text name,
//                             u16 param flags, typedesc),
//                         u32 n, n x constant: i32 memid, text name,
//                             text help, i32 value
//   typedesc: u16 vt; VT_PTR and VT_SAFEARRAY are followed by the typedesc
//             they point at or hold, VT_USERDEFINED by u32 href.
//
// A reference type (href) below kExternalHref names a type of this library
// by index; kExternalHref + i names reference i, a type of an imported
// library known here only by name and id.

#include <cstdint>

namespace qarn::compat::typelib {

inline constexpr char kMagic[4] = {'Q', 'T', 'L', 'B'};
inline constexpr uint16_t kFormatVersion = 1;
inline constexpr uint32_t kExternalHref = 0x40000000u;
// Pointer and array nesting a type description may have.
inline constexpr int kMaxTypeDepth = 4;
// Larger files are not our serialised type libraries.
inline constexpr std::uintmax_t kMaxFileBytes = 64u << 20;
// Enumeration constants are numbered from here, as the platform does.
inline constexpr int32_t kFirstConstantId = 0x40000000;

}  // namespace qarn::compat::typelib
