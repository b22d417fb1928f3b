#pragma once

// UTF-8 <-> UTF-16. UTF-8 is the "ANSI code page" of every thread and of
// the process, so every code page converts as UTF-8. Conversions never fail
// on bad input: each invalid sequence becomes U+FFFD.

#include <string>
#include <string_view>

#include "compat/base/Export.h"
#include "compat/base/Types.h"

inline constexpr UINT CP_ACP = 0;
inline constexpr UINT CP_OEMCP = 1;
inline constexpr UINT CP_THREAD_ACP = 3;
inline constexpr UINT CP_UTF8 = 65001;

// The process's ANSI code page (always CP_UTF8).
QARN_COMPAT_API UINT GetACP() noexcept;

// Platform-shaped conversions. A source length of -1 means NUL-terminated
// (the NUL is converted and counted). With a null destination or a
// destination size of 0 the result is the size needed; otherwise the
// characters written, or 0 when the destination is too small, the source
// is null, or a length is negative other than -1. flags are ignored.
QARN_COMPAT_API int MultiByteToWideChar(UINT codePage, DWORD flags, const char* source, int sourceBytes,
                                        LPOLESTR destination, int destinationChars) noexcept;
// defaultChar is ignored (invalid UTF-16 becomes U+FFFD); usedDefault, when
// given, tells whether any replacement happened.
QARN_COMPAT_API int WideCharToMultiByte(UINT codePage, DWORD flags, LPCOLESTR source, int sourceChars,
                                        char* destination, int destinationBytes, const char* defaultChar,
                                        BOOL* usedDefault) noexcept;

namespace qarn::compat {

QARN_COMPAT_API std::u16string Utf8ToUtf16(std::string_view text);
QARN_COMPAT_API std::string Utf16ToUtf8(std::u16string_view text);
// NUL-terminated UTF-16 text; null is the empty text.
QARN_COMPAT_API std::string Utf8FromOleString(LPCOLESTR text);

inline constexpr char16_t kReplacementCharacter = u'\uFFFD';

}  // namespace qarn::compat
