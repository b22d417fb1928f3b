#pragma once

// The BSTR allocation family. A BSTR points at UTF-16 text that is preceded
// by its length in bytes (4 bytes) and followed by a NUL; a null BSTR is the
// empty text. Every BSTR made here must be freed with SysFreeString.

#include "compat/base/Export.h"
#include "compat/base/Types.h"

// Copy of NUL-terminated text; null for null text or when memory runs out.
QARN_COMPAT_API BSTR SysAllocString(const OLECHAR* psz) noexcept;
// len characters copied from psz, or zeroed when psz is null.
QARN_COMPAT_API BSTR SysAllocStringLen(const OLECHAR* psz, UINT len) noexcept;
// len bytes copied from psz (or zeroed), followed by a NUL character.
QARN_COMPAT_API BSTR SysAllocStringByteLen(const char* psz, UINT len) noexcept;
QARN_COMPAT_API void SysFreeString(BSTR bstr) noexcept;
// Replaces *pbstr by a copy of psz (which may point into *pbstr); null psz
// makes *pbstr null. FALSE, with *pbstr unchanged, when pbstr is null or
// memory runs out.
QARN_COMPAT_API INT SysReAllocString(BSTR* pbstr, const OLECHAR* psz) noexcept;
// As above with len characters; a null psz keeps as much of the old text as
// fits and zero-fills the rest.
QARN_COMPAT_API INT SysReAllocStringLen(BSTR* pbstr, const OLECHAR* psz, UINT len) noexcept;
// Characters (bytes) of the text, without the NUL; 0 for null.
QARN_COMPAT_API UINT SysStringLen(BSTR bstr) noexcept;
QARN_COMPAT_API UINT SysStringByteLen(BSTR bstr) noexcept;
